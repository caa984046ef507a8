#pragma once

#include <QString>

#include <memory>

class CloudStandIn;
class FakeReachabilityMonitor;
class TSNRequestManager;

// The cloud stand-in (tools/cloud-standin) the connected screens are rendered from. It is started once, on
// 127.0.0.1 with a state folder of its own, and seeded through the service's scripts as people would have filled it:
// an account signed up that uploaded the fixture's records (kept as a daily backup by a later upload) and made a
// master backup, two more accounts that each shared records with it, and a fresh account with nothing yet.
class ScreenshotStandIn {
public:
    static inline const QString kAccount = QStringLiteral("anna.berg@example.org");
    static inline const QString kFreshAccount = QStringLiteral("new.member@example.org");
    static inline const QString kPassword = QStringLiteral("Harbour lights 7");

    // The seeded stand-in; started on first use. None (with the reason on stderr) when it could not be started or
    // seeded: the connected screens then fail to render rather than show something else.
    static ScreenshotStandIn* shared();
    ~ScreenshotStandIn();

    CloudStandIn& standIn() { return *m_standIn; }

    // While one lives, the application's cloud client (settings, reachability, users, session and request manager)
    // acts for the account on the stand-in, as a signed-in installation does.
    class Connection {
    public:
        explicit Connection(const QString& account = kAccount);
        ~Connection();
        Connection(const Connection&) = delete;
        Connection& operator=(const Connection&) = delete;

        TSNRequestManager& manager() { return *m_manager; }
        // Signs in through the client ("login.php"), so requests that go by the session act for the account.
        bool signIn();
        // Makes the account the cloud's local user again, after the application installed its own.
        void actForAccount();

    private:
        struct Account;
        std::unique_ptr<Account> m_account;
        std::unique_ptr<FakeReachabilityMonitor> m_reachability;
        std::unique_ptr<TSNRequestManager> m_manager;
    };

private:
    ScreenshotStandIn() = default;
    bool start();
    bool seed();

    std::unique_ptr<CloudStandIn> m_standIn;
    QString m_folder;
};
