#pragma once

// The font rule of controls that name a font file of the application: a name and a size, applied on request.

#include <QString>

class QWidget;

// When the name is not empty and the size is above 0, gives the widget the resource font of that name at that size
// in pixels (TSNUtility::fontFromBundle) and answers true; a name without a font file, an empty name or a size of 0
// leaves the font the widget has.
bool applyBundleFont(QWidget& widget, const QString& fontName, double fontSize);
