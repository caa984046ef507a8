#pragma once

// Fonts from the application's resources, and the process-wide switch that masks every field.

#include <QFont>
#include <QString>

#include <optional>

class TSNUtility {
public:
    // The font in the resource ":/fonts/<name>.ttf" at `height` pixels, or none when there is no such resource or it
    // is not a font. Each file is added to the font database once.
    static std::optional<QFont> fontFromBundle(const QString& name, qreal height);

    // Whether every field is masked; YES until something sets it. Not stored.
    static bool universallyMasked();
    static void setUniversallyMasked(bool masked);
};
