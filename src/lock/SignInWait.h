#pragma once

#include <functional>

class QPushButton;

// The wait after a refused password, shared by the lock panel and the cloud sign-in panel: the panel's entry takes
// no input while its sign-in button counts the seconds down, and gets it back when the count reaches 0. The button
// keeps its title until the first second is counted.
class SignInWait {
public:
    // `setEntryEnabled` turns the panel's entry off and on again; `ended` runs once the entry is back on.
    SignInWait(QPushButton& signInButton, std::function<void(bool)> setEntryEnabled, std::function<void()> ended);

    void begin();
    // Above 0 the button reads "Wait n" (starting the wait if need be); 0 ends the wait and the button reads
    // "Sign in" again.
    void showSecondsLeft(int secondsLeft);
    bool isWaiting() const { return m_waiting; }
    // Drops the wait without touching the entry: the panel is being set up afresh.
    void forget() { m_waiting = false; }

private:
    QPushButton& m_signInButton;
    std::function<void(bool)> m_setEntryEnabled;
    std::function<void()> m_ended;
    bool m_waiting = false;
};
