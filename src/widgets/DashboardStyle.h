#pragma once

// The look the dashboard's panels share: fonts of the application's resources and their colours.

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QWidget;
class TSNButton;

namespace DashboardStyle {

// The blue of the dashboard's buttons, rings and counters.
QColor blue();
// The grey band behind a panel's title.
QColor titleStripColor();

inline const QString kLightFont = QStringLiteral("opensans-light-webfont");
inline const QString kRegularFont = QStringLiteral("opensans-regular-webfont");

// The resource font at that pixel size; none when the file is missing.
std::optional<QFont> bundleFont(const QString& name, double size);

// Gives a text field the font, when there is one (a missing font file leaves the field's own), and the colour.
void configureField(QWidget& field, const std::optional<QFont>& font, const QColor& color);
// The same with the resource font of that name at that pixel size.
void configureField(QWidget& field, const QString& fontName, double size, const QColor& color);
// A panel's view button: the regular font at 13 in white on the blue bezel.
void configureButton(TSNButton& button);

} // namespace DashboardStyle
