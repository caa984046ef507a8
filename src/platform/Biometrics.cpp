#include "platform/Biometrics.h"

#include "platform/MainThread.h"

#include <QCoreApplication>

#include <atomic>
#include <memory>

namespace {

class UnavailableAuthenticator : public Biometrics::Authenticator {
public:
    bool isAvailable() const override { return false; }

    bool canEvaluatePolicy(QString* whyNot) const override
    {
        if (whyNot)
            *whyNot = notAvailable();
        return false;
    }

    void evaluatePolicy(const QString&, Biometrics::ReplyHandler replyTo) override { replyTo({false, notAvailable()}); }

private:
    static QString notAvailable()
    {
        return QCoreApplication::translate("Biometrics", "Biometric authentication is not available on this computer.");
    }
};

UnavailableAuthenticator gUnavailable;
std::atomic<Biometrics::Authenticator*> gInstalledAuthenticator{nullptr};
// -1 none set, 0 no, 1 yes.
std::atomic<int> gForTesting{-1};

Biometrics::Authenticator& authenticator()
{
    Biometrics::Authenticator* installed = gInstalledAuthenticator.load();
    return installed ? *installed : gUnavailable;
}

} // namespace

namespace Biometrics {

Authenticator* setAuthenticator(Authenticator* replacement)
{
    return gInstalledAuthenticator.exchange(replacement);
}

bool isAvailable()
{
    const int forTesting = gForTesting.load();
    if (forTesting >= 0)
        return forTesting == 1;
    return authenticator().isAvailable();
}

void setAvailableForTesting(std::optional<bool> available)
{
    gForTesting.store(available ? (*available ? 1 : 0) : -1);
}

bool canEvaluatePolicy(QString* whyNot)
{
    return authenticator().canEvaluatePolicy(whyNot);
}

void evaluatePolicy(const QString& reason, ReplyHandler onMainThread)
{
    // The handler is shared so that a service that calls back more than once cannot run it twice.
    auto pending = std::make_shared<std::atomic<bool>>(true);
    auto handler = std::make_shared<ReplyHandler>(std::move(onMainThread));
    authenticator().evaluatePolicy(reason, [pending, handler](const Reply& reply) {
        if (!pending->exchange(false))
            return;
        onMain([handler, reply] { (*handler)(reply); });
    });
}

} // namespace Biometrics
