#pragma once

#include "cloud-standin/StandInHttpsServer.h"
#include "cloud-standin/StandInStore.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

// The stand-in cloud service: every script the client sends, answered from the state in one SQLite file, with the
// mails it would send written as .eml files into an outbox folder. The server's thread runs the scripts; the
// owner's thread may read and change the state between requests (everything goes through the store's lock).
class StandInService {
public:
    using Request = StandInHttpsServer::Request;
    using Reply = StandInHttpsServer::Reply;
    using Answer = std::function<Reply(StandInService&, const Request&)>;

    struct Options {
        // The status a sign-up gives a new account: 10 waits for its activation link, 1 is active at once.
        int newAccountStatus = 10;
        // Stamps follow the real clock in seconds (and always move on); false: a counter from `firstStamp`.
        bool realClock = true;
        qint64 firstStamp = 1700000001;
        // The status each uploaded row is answered with.
        int uploadStatus = 1;
        // A sign-in with two-factor keeps the code it has (set by the owner) instead of mailing a new one.
        bool keepTwoFactorCodes = false;
        // Where mails go (none written when empty) and the address links in them start with.
        QString outbox;
        QString siteAddress;
    };

    struct Script {
        QString name;
        Answer answer;
    };

    StandInService(const QString& databasePath, const Options& options);
    StandInService(const StandInService&) = delete;
    StandInService& operator=(const StandInService&) = delete;

    StandInStore& store() { return m_store; }
    // Read and change under the store's lock.
    Options& options() { return m_options; }

    // Every script and page of the service, by the last component of its path.
    static const QList<Script>& scripts();
    // Routes every script of the table to this service on the server.
    void install(StandInHttpsServer& server);
    // The answer of the script the request names (404 for none).
    Reply answer(const Request& request);

    // --- Accounts and sessions ---
    // The cookie a sign-in's answer sets: it carries the session's token, for requests that send no token.
    static inline const QByteArray kSessionCookie = "standin_session";
    // The account a request acts for: the one its session token, its "userName" credential or its session cookie
    // names; empty when none does (a request without a valid session gets the service's not-signed-in answer).
    QString accountOf(const Request& request);
    // The session token the request's cookie carries; empty when none.
    static QByteArray sessionCookie(const Request& request);
    bool hasAccount(const QString& email);
    // A new session for the account; the token is random.
    QByteArray openSession(const QString& email);
    // Adds or replaces an account (status 1 is active).
    bool putAccount(
        const QString& email, const QString& password, int status = 1, int syncMethod = 1, const QString& hint = {});
    bool passwordMatches(const QString& email, const QString& password);
    bool setPassword(const QString& email, const QString& password);
    // Active now; false for an unknown account.
    bool activate(const QString& email);
    // Sign-ins of the account then ask for a code mailed to it.
    bool setTwoFactor(const QString& email, bool on);

    // A password kept as a salted digest, and whether a password is the one a digest keeps.
    static QString digest(const QString& password);
    static bool digestMatches(const QString& digest, const QString& password);

    // --- Time stamps ---
    qint64 tick();
    qint64 clock();

    // --- The outbox ---
    // Writes one mail as an .eml file; the path, or empty when there is no outbox or it could not be written.
    QString writeMail(const QString& to, const QString& subject, const QString& text,
        const QString& attachmentName = {}, const QByteArray& attachment = {});

    // --- Small helpers of the scripts ---
    static Reply json(const QJsonObject& object, const QList<StandInHttpsServer::Header>& headers = {});
    static Reply page(const QString& title, const QString& text, int status = 200);
    // A plain field of the body: Base64 of UTF-8.
    static QString plainField(const Request& request, const QString& name);
    static QString queryValue(const Request& request, const QString& name);

private:
    StandInStore m_store;
    Options m_options;
};
