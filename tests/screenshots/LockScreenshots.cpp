#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"

#include "lock/PasswordStrength.h"
#include "lock/TKPasswordStrengthMeter.h"
#include "lock/TRLockScreen.h"
#include "lock/TSNPatternView.h"
#include "support/GridMouse.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A grid over the grey panel colour of the lock panels, with a margin.
QImage onLockPanel(QWidget& grid)
{
    grid.show();
    settleEvents(700);
    const QImage picture = grid.grab().toImage();
    QImage image(picture.size() + QSize(40, 40), QImage::Format_ARGB32);
    image.fill(QColor(239, 239, 239));
    QPainter painter(&image);
    painter.drawImage(20, 20, picture);
    painter.end();
    grid.hide();
    return image;
}

QImage patternViewWithPath()
{
    TSNPatternView view;
    const auto centre = [&view](int dot) { return QRectF(view.viewWithTag(dot)->geometry()).center(); };
    const int path[] = {3, 2, 1, 4, 5, 9};
    GridMouse::press(view, centre(3));
    for (int dot : path)
        GridMouse::drag(view, centre(dot));
    GridMouse::release(view, centre(9));
    return onLockPanel(view);
}

QImage lockScreenMidPath()
{
    TRLockScreen screen(QRect(0, 0, 300, 250));
    const auto centre = [&screen](int dot) { return QRectF(screen.cellAtIndex(dot - 1)->geometry()).center(); };
    GridMouse::press(screen, centre(1));
    for (int dot : {1, 5, 6})
        GridMouse::drag(screen, centre(dot));
    GridMouse::drag(screen, QPointF(200, 175));
    return onLockPanel(screen);
}

QImage meterAt(float rating)
{
    QWidget panel;
    auto* layout = new QVBoxLayout(&panel);
    auto* meter = new TKPasswordStrengthMeter(&panel);
    meter->setFixedSize(200, 20);
    meter->setStrenth(rating);
    layout->addWidget(meter);
    layout->addWidget(new QLabel(PasswordStrength::labelForRating(rating), &panel));
    panel.show();
    settleEvents(50);
    const QImage image = panel.grab().toImage();
    panel.hide();
    return image;
}

} // namespace

void registerLockScreenshots(ScreenshotList& list)
{
    list.push_back({"pattern-view", "path-both-directions", patternViewWithPath});
    list.push_back({"lock-screen", "mid-path", lockScreenMidPath});
    for (const auto& [state, rating] : {std::pair{"0", 0.0f}, {"0.4", 0.4f}, {"0.625", 0.625f}, {"1", 1.0f}})
        list.push_back({"strength-meter", QString::fromLatin1(state), [value = rating] { return meterAt(value); }});
}
