#pragma once

#include "platform/Scheduler.h"

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <mutex>

class QLabel;
class QThread;
class QWidget;
class TSNView;

// The short message that shows over the main window (over the screen while there is none) for a moment and hides by
// itself ("Record Saved!", "Copied to clipboard"). One shared toast for the process; show() may be called from any
// thread, and everything it does with the window happens on the main thread.
class STToast : public QObject {
    Q_OBJECT

public:
    static constexpr std::int64_t kVisibleMs = 1500;

    static STToast& sharedObject();
    // Shows the message in the shared toast.
    static void show(const QString& message);
    // Sets the shared toast's font (from any thread; the next message uses it).
    static void setFont(const QFont& font);

    // Main thread: the window the toast is placed over while it is shown (the application's main window).
    static void setAnchorWindow(QWidget* window);

    // "Helvetica Neue" at 16 pixels, or what fontconfig puts in its place.
    static QFont defaultFont();
    // The toast for text of the size over the area (the main window's frame, or the screen): the text grown by 35 on
    // the left and right and 5 at the top and bottom, centred horizontally, its bottom edge a quarter of the area's
    // height above the area's bottom.
    static QRect toastFrame(const QSize& textSize, const QRect& area);

    // Main thread: lays out and shows one message; hides it kVisibleMs later (an earlier pending hide is dropped).
    void displayToast(const QString& message);
    // Main thread: hides the toast.
    void dismiss();

    // The toast's window once built (tests and screenshots), and the thread that last laid out a message.
    QWidget* window() const { return m_window; }
    QLabel* textField() const { return m_text; }
    QThread* lastDisplayThread() const { return m_lastDisplayThread; }

private:
    STToast();
    void buildWindow();
    QFont currentFont() const;
    // The shown anchor window's frame, otherwise the primary screen's.
    QRect placementArea() const;

    mutable std::mutex m_fontLock;
    QFont m_font;
    QWidget* m_window = nullptr;
    QPointer<QWidget> m_anchor;
    TSNView* m_box = nullptr;
    QLabel* m_text = nullptr;
    Scheduler::CallId m_hideCall = 0;
    QThread* m_lastDisplayThread = nullptr;
};
