#include "editors/TSNTypesFieldCellView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

TSNTypesFieldCellView::TSNTypesFieldCellView(QWidget* parent)
    : QWidget(parent)
    , m_caption(new QLabel(this))
    , m_value(new QLineEdit(this))
    , m_maskLabel(new QLabel(tr("Mask"), this))
    , m_mask(new QCheckBox(this))
{
    m_caption->setObjectName(QStringLiteral("textField"));
    m_value->setObjectName(QStringLiteral("fieldValueTextField"));
    m_maskLabel->setObjectName(QStringLiteral("maskLabel"));
    m_mask->setObjectName(QStringLiteral("maskCheckBox"));
    m_caption->setMinimumWidth(60);
    m_maskLabel->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(8, 2, 8, 2);
    // Room for the icon button of the row above, so every label starts in one column.
    layout->setColumnMinimumWidth(0, 38);
    layout->addWidget(m_caption, 1, 1);
    layout->addWidget(m_value, 1, 2);
    layout->addWidget(m_maskLabel, 0, 3);
    layout->addWidget(m_mask, 1, 3, Qt::AlignHCenter);
    layout->setColumnStretch(2, 1);
    layout->setColumnMinimumWidth(3, 40);
    m_maskLabel->hide();
}
