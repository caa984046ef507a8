#pragma once

#include <QString>
#include <QStringList>

// The modal alert that lower layers may show. The application shell installs the presenter that draws it; until
// one is installed (and in tools and tests that install none) the alert is written to standard error and answers
// the default button.

// The title of the application's alerts: the product's whole name, the same in every one.
inline const QString kProductAlertTitle = QStringLiteral("Tessarin Dadi");

// Button codes of an alert.
inline constexpr int kAlertDefaultReturn = 1;
inline constexpr int kAlertAlternateReturn = 0;
inline constexpr int kAlertOtherReturn = -1;
// An alert that ended without a press (Escape, its close button, a quit that ended its modal loop) answers this:
// its cancel, never a button's work.
inline constexpr int kAlertAbortedReturn = -1001;

// A control shown under an alert's message: a pop-up of choices, or a password field. The presenter leaves the
// person's choice in it when the alert ends.
struct AlertAccessory {
    enum class Kind { PopUp, SecureText, PlainText };
    Kind kind = Kind::PopUp;
    QStringList items; // PopUp: the choices, in order
    int selectedIndex = -1; // PopUp: the choice shown first, then the one made
    QString text; // SecureText, PlainText: the text typed
};

class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;

    // Shows the alert until a button is pressed and answers its code. Button titles may be empty (absent);
    // the message is shown literally.
    virtual int runAlert(const QString& title, const QString& message, const QString& defaultButton,
        const QString& alternateButton, const QString& otherButton) = 0;
    // The same with an accessory; a presenter that shows none leaves it as it was.
    virtual int runAlertWithAccessory(const QString& title, const QString& message, const QString& defaultButton,
        const QString& alternateButton, const QString& otherButton, AlertAccessory& accessory)
    {
        (void)accessory;
        return runAlert(title, message, defaultButton, alternateButton, otherButton);
    }
};

// Installs the presenter (not owned; it must stay alive while installed) and answers the one it replaces.
// Passing none returns to the standard-error form.
AlertPresenter* setAlertPresenter(AlertPresenter* presenter);
AlertPresenter* alertPresenter();

// Shows an alert through the installed presenter and answers the pressed button's code; once a quit has begun
// (QuitState) it shows nothing and answers kAlertAbortedReturn, also for an alert that was up when the quit began.
int TKRunAlertPanel(const QString& title, const QString& message, const QString& defaultButton,
    const QString& alternateButton = {}, const QString& otherButton = {});

// The same with an accessory under the message (standard error and the default button until a presenter is
// installed; the accessory then stays as it was).
int TKRunAlertPanelWithAccessory(const QString& title, const QString& message, const QString& defaultButton,
    const QString& alternateButton, const QString& otherButton, AlertAccessory& accessory);
