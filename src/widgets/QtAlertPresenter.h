#pragma once

#include "platform/AlertPresenter.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The alert panel: a bold title, the message and up to three buttons (other on the left; alternate, then the
// default on the right), each at least 88 wide and as wide as its title, the panel widening to hold them. Every text is
// shown as plain text, never as rich text, since messages carry record and user names. Only a press answers a button's
// code: Escape, the close button and a quit that ends the modal loop answer kAlertAbortedReturn, so no way out of a
// question runs its default or alternate work. An accessory (a 200 x 24 pop-up "accessoryPopUp" or password field
// "accessoryField") sits under the message.
class AlertDialog : public QDialog {
    Q_OBJECT

public:
    AlertDialog(const QString& title, const QString& message, const QString& defaultButton,
        const QString& alternateButton, const QString& otherButton, QWidget* parent = nullptr);
    AlertDialog(const QString& title, const QString& message, const QString& defaultButton,
        const QString& alternateButton, const QString& otherButton, const AlertAccessory* accessory,
        QWidget* parent = nullptr);

    int answer() const { return m_answer; }
    // Leaves the choice made in the accessory's control in it.
    void takeAccessoryValue(AlertAccessory& accessory) const;

    void reject() override;

private:
    QPushButton* addButton(const QString& title, int code, const QString& name);

    QComboBox* m_popUp = nullptr;
    QLineEdit* m_field = nullptr;
    int m_answer = kAlertAbortedReturn;
};

// Runs alerts as modal AlertDialogs on the main thread; a call from another thread waits there for the answer.
class QtAlertPresenter : public AlertPresenter {
public:
    static QtAlertPresenter& shared();

    int runAlert(const QString& title, const QString& message, const QString& defaultButton,
        const QString& alternateButton, const QString& otherButton) override;
    int runAlertWithAccessory(const QString& title, const QString& message, const QString& defaultButton,
        const QString& alternateButton, const QString& otherButton, AlertAccessory& accessory) override;
};
