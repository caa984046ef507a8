#pragma once

#include <QMainWindow>

#include <functional>

class QKeyEvent;

// The main window's class. Ctrl+F, exactly (not with Shift, Alt or Meta), puts the focus into the search field
// through the window's delegate, before the focused widget or a menu shortcut sees the key, so it works even while
// another field of the window is being edited. Every other key takes its usual way.
class TKWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit TKWindow(QWidget* parent = nullptr);

    // The window may always become the active window, whatever its flags.
    bool canBecomeKeyWindow() const { return true; }

    // What the delegate does for Ctrl+F; nothing until set.
    void setFocusSearchFieldHandler(std::function<void()> handler) { m_focusSearchField = std::move(handler); }

    // Whether the key is the window's own search key.
    static bool isFindKeyEquivalent(const QKeyEvent& event);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> m_focusSearchField;
};
