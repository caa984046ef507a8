#include "widgets/TSNRadioButton.h"

#include "widgets/TSNUtility.h"

#include <QAbstractButton>

void TSNRadioButtonCell::configureUI(QAbstractButton& button)
{
    if (fontName.isEmpty())
        return;
    if (!titleColor.isValid())
        titleColor = Qt::black;
    if (const std::optional<QFont> font = TSNUtility::fontFromBundle(fontName, fontSize))
        button.setFont(*font);
    QPalette palette = button.palette();
    palette.setColor(QPalette::ButtonText, titleColor);
    palette.setColor(QPalette::WindowText, titleColor);
    button.setPalette(palette);
}
