#pragma once

#include <QColor>
#include <QString>

class QLineEdit;
class QWidget;

// What the settings panes share in building their controls: children named after their outlets, and text in a
// resource font and one colour.
namespace SettingsPaneLook {

// The resource fonts of the panes: titles, and other text.
inline const QString kTitleFont = QStringLiteral("opensans-regular-webfont");
inline const QString kTextFont = QStringLiteral("opensans-light-webfont");

// A new child of the parent carrying the outlet name and the text (labels, check boxes, buttons).
template <typename Control> Control* named(QWidget* parent, const QString& name, const QString& text = QString())
{
    auto* created = new Control(text, parent);
    created->setObjectName(name);
    return created;
}

// The resource font (pixels) and the text colour of a label, check box, button or field.
void configureText(QWidget& widget, const QString& fontName, int size, const QColor& color);

// A white pane.
void paintWhite(QWidget& pane);

// The whole number typed into a field; text that is no number counts as 0.
int typedNumber(const QLineEdit& field);

} // namespace SettingsPaneLook
