#pragma once

#include <QString>

// The modal alert that lower layers may show. The application shell installs the presenter that draws it; until
// one is installed (and in tools and tests that install none) the alert is written to standard error and answers
// the default button.

// Button codes of an alert.
inline constexpr int kAlertDefaultReturn = 1;
inline constexpr int kAlertAlternateReturn = 0;
inline constexpr int kAlertOtherReturn = -1;

class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;

    // Shows the alert until a button is pressed and answers its code. Button titles may be empty (absent);
    // the message is shown literally.
    virtual int runAlert(const QString& title, const QString& message, const QString& defaultButton,
        const QString& alternateButton, const QString& otherButton) = 0;
};

// Installs the presenter (not owned; it must stay alive while installed) and answers the one it replaces.
// Passing none returns to the standard-error form.
AlertPresenter* setAlertPresenter(AlertPresenter* presenter);
AlertPresenter* alertPresenter();

// Shows an alert through the installed presenter and answers the pressed button's code.
int TKRunAlertPanel(const QString& title, const QString& message, const QString& defaultButton,
    const QString& alternateButton = {}, const QString& otherButton = {});
