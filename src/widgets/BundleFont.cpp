#include "widgets/BundleFont.h"

#include "widgets/TSNUtility.h"

#include <QWidget>

bool applyBundleFont(QWidget& widget, const QString& fontName, double fontSize)
{
    if (fontName.isEmpty() || !(fontSize > 0))
        return false;
    const std::optional<QFont> font = TSNUtility::fontFromBundle(fontName, fontSize);
    if (!font)
        return false;
    widget.setFont(*font);
    return true;
}
