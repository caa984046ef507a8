#pragma once

#include "platform/Biometrics.h"

#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>
#include <utility>

// A biometric service for tests, installed while it lives: available or not, a policy that can be evaluated or
// not, and prompts that wait until the test answers them (answer() may be called from any thread, as the real
// service replies on one of its own).
class FakeBiometrics : public Biometrics::Authenticator {
public:
    FakeBiometrics() { m_previous = Biometrics::setAuthenticator(this); }
    ~FakeBiometrics() override { Biometrics::setAuthenticator(m_previous); }
    FakeBiometrics(const FakeBiometrics&) = delete;
    FakeBiometrics& operator=(const FakeBiometrics&) = delete;

    // Available, and whether the policy can be evaluated (with the reason given when it cannot).
    void setAvailable(bool available) { m_available = available; }
    void setPolicyEvaluable(bool evaluable, QString whyNot = {})
    {
        m_evaluable = evaluable;
        m_whyNot = std::move(whyNot);
    }

    bool isAvailable() const override { return m_available; }

    bool canEvaluatePolicy(QString* whyNot) const override
    {
        if (!m_evaluable && whyNot)
            *whyNot = m_whyNot;
        return m_evaluable;
    }

    void evaluatePolicy(const QString& reason, Biometrics::ReplyHandler replyTo) override
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_reasons.append(reason);
        m_pending = std::move(replyTo);
    }

    // The reasons of every prompt shown so far.
    QStringList reasons() const
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        return m_reasons;
    }

    bool hasPendingPrompt() const
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        return static_cast<bool>(m_pending);
    }

    // Answers the last prompt shown; false when none is waiting.
    bool answer(bool success, std::optional<QString> error = std::nullopt)
    {
        Biometrics::ReplyHandler replyTo;
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            replyTo = std::exchange(m_pending, nullptr);
        }
        if (!replyTo)
            return false;
        replyTo({success, std::move(error)});
        return true;
    }

private:
    mutable std::mutex m_lock;
    bool m_available = true;
    bool m_evaluable = true;
    QString m_whyNot;
    QStringList m_reasons;
    Biometrics::ReplyHandler m_pending;
    Biometrics::Authenticator* m_previous = nullptr;
};
