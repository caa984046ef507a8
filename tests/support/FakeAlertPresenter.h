#pragma once

#include "platform/AlertPresenter.h"

#include <QList>
#include <QString>

#include <deque>
#include <mutex>

// An alert presenter for tests: records every alert and answers from a queue (the default button once the queue
// is empty). Installed while it lives.
class FakeAlertPresenter : public AlertPresenter {
public:
    struct Alert {
        QString title;
        QString message;
        QString defaultButton;
        QString alternateButton;
        QString otherButton;
    };

    FakeAlertPresenter() { m_previous = setAlertPresenter(this); }
    ~FakeAlertPresenter() override { setAlertPresenter(m_previous); }
    FakeAlertPresenter(const FakeAlertPresenter&) = delete;
    FakeAlertPresenter& operator=(const FakeAlertPresenter&) = delete;

    void answerNext(int code)
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_answers.push_back(code);
    }

    QList<Alert> alerts() const
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        return m_alerts;
    }

    int runAlert(const QString& title, const QString& message, const QString& defaultButton,
        const QString& alternateButton, const QString& otherButton) override
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_alerts.append({title, message, defaultButton, alternateButton, otherButton});
        if (m_answers.empty())
            return kAlertDefaultReturn;
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

private:
    mutable std::mutex m_lock;
    std::deque<int> m_answers;
    QList<Alert> m_alerts;
    AlertPresenter* m_previous = nullptr;
};
