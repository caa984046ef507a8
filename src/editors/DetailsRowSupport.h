#pragma once

// What the three record details rows share: the font rule and the password generator they open.

#include "facade/HookSlot.h"

#include <QRect>
#include <QString>

#include <functional>
#include <initializer_list>

class QObject;
class QWidget;

namespace DetailsRowSupport {

inline const QString kFontChangedNotification = QStringLiteral("kFontChangedNotification");

// Gives the widget its font at the pixel size.
void setPixelSize(QWidget* widget, int pixels);
// Gives each widget the family of the application font, each keeping its own pixel size.
void applyAppFontFamily(std::initializer_list<QWidget*> widgets);
// Runs the refresh on every "kFontChangedNotification" while the row lives.
void observeFontChanges(QObject* row, std::function<void()> refresh);

} // namespace DetailsRowSupport

// The password generator popover as the rows open it. The application installs the real one; until then Generate
// shows nothing.
class GeneratorPopover {
public:
    using Completion = std::function<void(const QString& password)>;

    virtual ~GeneratorPopover() = default;
    // Shows the popover next to the rectangle of the view; OK calls back with the chosen password, Cancel calls
    // nothing.
    virtual void showRelativeToRect(const QRect& rect, QWidget& view, Completion onGenerate) = 0;

    static HookSlot<GeneratorPopover>& slot();
};
