#include "editors/TSNTypesHeaderCellView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TSNTypesHeaderCellView::TSNTypesHeaderCellView(QWidget* parent)
    : QWidget(parent)
    , m_caption(new QLabel(this))
    , m_value(new QLineEdit(this))
    , m_iconButton(new QToolButton(this))
{
    m_caption->setObjectName(QStringLiteral("textField"));
    m_value->setObjectName(QStringLiteral("fieldValueTextField"));
    m_iconButton->setObjectName(QStringLiteral("iconButton"));
    m_iconButton->setIconSize(QSize(32, 32));
    m_iconButton->setAutoRaise(true);
    m_caption->setMinimumWidth(60);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(m_iconButton);
    layout->addWidget(m_caption);
    layout->addWidget(m_value, 1);
    // Keeps the label column in line with the check boxes of the rows below.
    layout->addSpacing(40);
}
