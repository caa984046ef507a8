#include "widgets/TSNPasswordTextfield.h"

#include "widgets/BundleFont.h"

TSNPasswordTextfield::TSNPasswordTextfield(QWidget* parent)
    : QLineEdit(parent)
{
    setEchoMode(QLineEdit::Password);
}

void TSNPasswordTextfield::updateFont()
{
    applyBundleFont(*this, m_fontName, m_fontSize);
}

void TSNPasswordTextfield::configureUI()
{
    setAttribute(Qt::WA_MacShowFocusRect, false);
    updateFont();
}
