#include "lock/SettingsPaneLook.h"

#include "widgets/BundleFont.h"

#include <QLineEdit>
#include <QPalette>
#include <QWidget>

namespace SettingsPaneLook {

void configureText(QWidget& widget, const QString& fontName, int size, const QColor& color)
{
    applyBundleFont(widget, fontName, size);
    QPalette palette = widget.palette();
    // Disabled controls keep the style's grey.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            palette.setColor(group, role, color);
    widget.setPalette(palette);
}

void paintWhite(QWidget& pane)
{
    pane.setAutoFillBackground(true);
    QPalette ground = pane.palette();
    ground.setColor(QPalette::Window, Qt::white);
    pane.setPalette(ground);
}

int typedNumber(const QLineEdit& field)
{
    bool ok = false;
    const int value = field.text().trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace SettingsPaneLook
