#pragma once

#include <QString>

#include <functional>
#include <optional>

// Whether the computer can confirm its owner by a fingerprint or the like, so that unlocking may be offered without
// typing the password, and the prompt that asks for that confirmation. No such service is used on this platform:
// the built-in authenticator answers "not available" and every prompt fails. Tests install an authenticator that
// answers otherwise (tests/support/FakeBiometrics.h), to reach the code that depends on it.
namespace Biometrics {

// What a prompt answers: success, or failure with the reason the service gave (none when it gave none).
struct Reply {
    bool success = false;
    std::optional<QString> error;
};
using ReplyHandler = std::function<void(const Reply&)>;

// The service behind the prompt. replyTo may be called on any thread, once, at any later time.
class Authenticator {
public:
    virtual ~Authenticator() = default;
    // Whether biometric unlocking exists on this computer at all (decides whether it is offered).
    virtual bool isAvailable() const = 0;
    // Whether the owner-authentication policy can be evaluated now; when not, why.
    virtual bool canEvaluatePolicy(QString* whyNot) const = 0;
    virtual void evaluatePolicy(const QString& reason, ReplyHandler replyTo) = 0;
};

// Installs the authenticator (not owned; it must stay alive while installed) and answers the one it replaces.
// None returns to the built-in one.
Authenticator* setAuthenticator(Authenticator* authenticator);

bool isAvailable();
// Tests: the answer of isAvailable until called again with none (the installed authenticator decides then).
void setAvailableForTesting(std::optional<bool> available);

bool canEvaluatePolicy(QString* whyNot = nullptr);
// Shows the prompt with the reason and hands its reply to the main thread, whichever thread the service answers
// on; the reply never arrives before this call returns.
void evaluatePolicy(const QString& reason, ReplyHandler onMainThread);

} // namespace Biometrics
