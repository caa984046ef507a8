#pragma once

#include <QDialog>

class TKDetailsWindowController;

// The record editor's window. Any left or right press or key press inside it first asks the controller to hide the
// date picker when it lies outside the picker; the close button and Escape reach the controller instead of ending
// the window on their own.
class TKDetailWindow : public QDialog {
    Q_OBJECT

public:
    explicit TKDetailWindow(TKDetailsWindowController& controller, QWidget* parent = nullptr);
    ~TKDetailWindow() override;

    // Escape and the dialog's own reject: the window's Cancel.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    TKDetailsWindowController& m_controller;
};
