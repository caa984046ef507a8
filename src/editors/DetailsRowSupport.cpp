#include "editors/DetailsRowSupport.h"

#include "model/TKUserDefaults.h"
#include "platform/NotificationCenter.h"

#include <QFont>
#include <QFontInfo>
#include <QWidget>

namespace DetailsRowSupport {

void setPixelSize(QWidget* widget, int pixels)
{
    QFont font = widget->font();
    font.setPixelSize(pixels);
    widget->setFont(font);
}

void applyAppFontFamily(std::initializer_list<QWidget*> widgets)
{
    const QString family = TKUserDefaults::standardUserDefaults().fontForApp().family();
    for (QWidget* widget : widgets) {
        if (!widget)
            continue;
        QFont font = widget->font();
        const int size = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
        font.setFamily(family);
        font.setPixelSize(size);
        widget->setFont(font);
    }
}

void observeFontChanges(QObject* row, std::function<void()> refresh)
{
    NotificationCenter::defaultCenter().observe(
        kFontChangedNotification, row, [refresh = std::move(refresh)](const QVariant&) { refresh(); });
}

} // namespace DetailsRowSupport

HookSlot<GeneratorPopover>& GeneratorPopover::slot()
{
    static HookSlot<GeneratorPopover> theSlot;
    return theSlot;
}
