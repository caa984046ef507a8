#include "cloud-standin/StandInScripts.h"

// Plain pages of the service's web site, enough to see where a link leads. None of them shows or keeps what its
// address carries beyond the account's name.
namespace StandInScripts {

Reply accountOverview(Service&, const Request&)
{
    return Service::page(QStringLiteral("Your cloud account"),
        QStringLiteral("This is the cloud stand-in's account page. Accounts, records and backups live in its state "
                       "folder; sign in from the application to use them."));
}

Reply authenticate(Service& service, const Request& request)
{
    const QString email = Service::queryValue(request, QStringLiteral("usr"));
    const bool known = service.hasAccount(email)
        && service.passwordMatches(email, Service::queryValue(request, QStringLiteral("pwd")));
    if (!known)
        return Service::page(
            QStringLiteral("Web client"), QStringLiteral("Sign in with your account's e-mail and password."));
    return Service::page(QStringLiteral("Web client"), QStringLiteral("Signed in as %1.").arg(email));
}

Reply changeEmail(Service&, const Request&)
{
    return Service::page(QStringLiteral("Change e-mail"),
        QStringLiteral(
            "The stand-in does not change an account's e-mail address: sign up again with the new address."));
}

Reply webSignIn(Service&, const Request&)
{
    return Service::page(QStringLiteral("Sign in"),
        QStringLiteral("This is the cloud stand-in's sign-in page. It does not change an account's e-mail address: "
                       "sign up again from the application with the new address."));
}

Reply activateAccount(Service& service, const Request& request)
{
    const QString code = Service::queryValue(request, QStringLiteral("code"));
    const QString email = code.isEmpty()
        ? QString()
        : service.store().value(QStringLiteral("SELECT email FROM accounts WHERE activation = ?"), {code}).toString();
    if (email.isEmpty() || !service.activate(email))
        return Service::page(QStringLiteral("Activation"), QStringLiteral("This activation link is not valid."), 404);
    return Service::page(QStringLiteral("Activation"), QStringLiteral("The account %1 is active now.").arg(email));
}

} // namespace StandInScripts
