#pragma once

#include "platform/AlertPresenter.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <deque>
#include <functional>
#include <mutex>
#include <optional>

// An alert presenter for tests: records every alert and answers from a queue (the default button once the queue
// is empty). An accessory takes the next queued value (an index for a pop-up, a text for a password field) and
// keeps its own when none is queued. Installed while it lives.
class FakeAlertPresenter : public AlertPresenter {
public:
    struct Alert {
        QString title;
        QString message;
        QString defaultButton;
        QString alternateButton;
        QString otherButton;
        std::optional<AlertAccessory> accessory; // as it was shown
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

    void answerAccessoryNext(const QVariant& value)
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_accessoryValues.push_back(value);
    }

    // Runs while each alert is "up", before its answer is taken (not under the presenter's lock).
    std::function<void(const Alert& alert)> whileShown;

    QList<Alert> alerts() const
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        return m_alerts;
    }

    int runAlert(const QString& title, const QString& message, const QString& defaultButton,
        const QString& alternateButton, const QString& otherButton) override
    {
        const Alert alert{title, message, defaultButton, alternateButton, otherButton, std::nullopt};
        if (whileShown)
            whileShown(alert);
        const std::lock_guard<std::mutex> hold(m_lock);
        return record(alert);
    }

    int runAlertWithAccessory(const QString& title, const QString& message, const QString& defaultButton,
        const QString& alternateButton, const QString& otherButton, AlertAccessory& accessory) override
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        const int answer = record({title, message, defaultButton, alternateButton, otherButton, accessory});
        if (!m_accessoryValues.empty()) {
            const QVariant value = m_accessoryValues.front();
            m_accessoryValues.pop_front();
            if (accessory.kind == AlertAccessory::Kind::PopUp)
                accessory.selectedIndex = value.toInt();
            else
                accessory.text = value.toString();
        }
        return answer;
    }

private:
    int record(const Alert& alert)
    {
        m_alerts.append(alert);
        if (m_answers.empty())
            return kAlertDefaultReturn;
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

    mutable std::mutex m_lock;
    std::deque<int> m_answers;
    std::deque<QVariant> m_accessoryValues;
    QList<Alert> m_alerts;
    AlertPresenter* m_previous = nullptr;
};
