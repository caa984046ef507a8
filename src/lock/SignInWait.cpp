#include "lock/SignInWait.h"

#include "lock/LockPanelRules.h"

#include <QPushButton>

#include <utility>

SignInWait::SignInWait(
    QPushButton& signInButton, std::function<void(bool)> setEntryEnabled, std::function<void()> ended)
    : m_signInButton(signInButton)
    , m_setEntryEnabled(std::move(setEntryEnabled))
    , m_ended(std::move(ended))
{
}

void SignInWait::begin()
{
    m_waiting = true;
    m_setEntryEnabled(false);
}

void SignInWait::showSecondsLeft(int secondsLeft)
{
    m_signInButton.setText(LockPanelRules::signInButtonTitle(secondsLeft));
    if (secondsLeft > 0) {
        if (!m_waiting)
            begin();
        return;
    }
    m_waiting = false;
    m_setEntryEnabled(true);
    m_ended();
}
