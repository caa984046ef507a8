#include "widgets/TSNDashboardShieldView.h"

#include "widgets/DashboardStyle.h"
#include "widgets/TSNButton.h"
#include "widgets/TSNTextField.h"

#include <algorithm>

namespace {

constexpr int kShieldViewButtonWidth = 80;
constexpr int kShieldViewButtonHeight = 28;
constexpr int kShieldViewInset = 12;

} // namespace

TSNDashboardShieldView::TSNDashboardShieldView(QWidget* parent)
    : TSNView(parent)
    , m_titleView(new TSNView(this))
    , m_titleField(new TSNTextField(m_titleView))
    , m_viewButton(new TSNButton(m_titleView))
{
    m_titleView->setObjectName(QStringLiteral("titleView"));
    m_titleView->setBorderColor(QColor());
    m_titleField->setObjectName(QStringLiteral("titleField"));
    m_titleField->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_viewButton->setObjectName(QStringLiteral("viewButton"));
}

void TSNDashboardShieldView::configureUI()
{
    m_titleView->setBackgroundColor(DashboardStyle::titleStripColor());
    configureField(*m_titleField, DashboardStyle::bundleFont(DashboardStyle::kLightFont, 18), Qt::black);
    configureButton(*m_viewButton);
}

void TSNDashboardShieldView::configureField(QWidget& field, const std::optional<QFont>& font, const QColor& color)
{
    DashboardStyle::configureField(field, font, color);
}

void TSNDashboardShieldView::configureButton(TSNButton& button)
{
    DashboardStyle::configureButton(button);
}

void TSNDashboardShieldView::resizeEvent(QResizeEvent* event)
{
    TSNView::resizeEvent(event);
    m_titleView->setGeometry(0, 0, width(), kTitleBandHeight);
    const int buttonLeft = width() - kShieldViewInset - kShieldViewButtonWidth;
    m_titleField->setGeometry(kShieldViewInset, 0, std::max(0, buttonLeft - 2 * kShieldViewInset), kTitleBandHeight);
    m_viewButton->setGeometry(
        buttonLeft, (kTitleBandHeight - kShieldViewButtonHeight) / 2, kShieldViewButtonWidth, kShieldViewButtonHeight);
}
