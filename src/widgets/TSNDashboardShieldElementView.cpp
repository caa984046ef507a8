#include "widgets/TSNDashboardShieldElementView.h"

#include "widgets/DashboardStyle.h"
#include "widgets/TSNTextField.h"
#include "widgets/TSNView.h"

#include <algorithm>

TSNDashboardShieldElementView::TSNDashboardShieldElementView(QWidget* parent)
    : QWidget(parent)
    , m_titleField(new TSNTextField(this))
    , m_counterView(new TSNView(this))
    , m_counterField(new TSNTextField(m_counterView))
{
    m_titleField->setObjectName(QStringLiteral("titleField"));
    m_titleField->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_counterView->setObjectName(QStringLiteral("counterView"));
    m_counterView->resize(kPillWidth, kPillHeight);
    m_counterField->setObjectName(QStringLiteral("counterField"));
    m_counterField->setAlignment(Qt::AlignCenter);
}

void TSNDashboardShieldElementView::resizeEvent(QResizeEvent*)
{
    const int pillLeft = width() - kPillWidth;
    m_titleField->setGeometry(0, 0, std::max(0, pillLeft - 8), height());
    m_counterView->setGeometry(pillLeft, (height() - kPillHeight) / 2, kPillWidth, kPillHeight);
    m_counterField->setGeometry(m_counterView->rect());
}

void TSNDashboardShieldElementView::configureUI()
{
    const std::optional<QFont> light = DashboardStyle::bundleFont(DashboardStyle::kLightFont, 14);
    DashboardStyle::configureField(*m_titleField, light, m_titleField->palette().color(QPalette::WindowText));
    m_counterView->setBackgroundColor(Qt::white);
    m_counterView->setBorderColor(DashboardStyle::blue());
    m_counterView->setCornerRadius(m_counterView->height() / 2.0);
    DashboardStyle::configureField(*m_counterField, light, DashboardStyle::blue());
}
