#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TSNServerCommunicator;

// Why a cloud request failed: the network layer's code and its description (never a body or a credential), and,
// when the service's certificate was refused, each reason the check gave.
struct CloudError {
    int code = 0;
    QString description;
    QStringList certificateProblems = {};

    bool isCertificateRefusal() const { return !certificateProblems.isEmpty(); }
    // What the person is told: the plain failure message, or for a refused certificate why it was refused and that
    // the connection may be intercepted.
    QString messageForPerson() const;
    // The same for the log: the code, and the certificate's reasons when there are any.
    QByteArray logText() const;
};

// Who hears what the cloud service answered. The request manager is one, installed as the shared sink (it renews
// the session and files the account state an answer carries), and it is normally each operation's delegate too.
// Queued operations call it on the queue's worker thread; a synchronous request's communicationError comes on the
// network thread while the caller waits, so an implementation only posts from there and never waits for the caller.
class CloudAnswerSink {
public:
    virtual ~CloudAnswerSink() = default;

    // The service asked for a new sign-in (HTTP 401, or "auth" 6).
    virtual void sessionExpired() = 0;
    // Records the account state a queued answer carries; `emailId` empty means the default user.
    virtual void saveTheReturnValues(const TSNServerCommunicator& operation, const QString& emailId) = 0;
    // "auth" 8: the password was changed on the service.
    virtual void passwordChangedOnServer() = 0;
    // The request got no answer.
    virtual void communicationError(const CloudError& error) = 0;

    // The shared sink (the request manager); none until installed, and answers are then not filed.
    static CloudAnswerSink* shared();
    // Installs one (not owned; none uninstalls) and answers the one it replaces.
    static CloudAnswerSink* installShared(CloudAnswerSink* sink);
    // Uninstalls the sink if it is the shared one; a sink calls it as it goes, so none is left pointing at it.
    static void uninstallShared(CloudAnswerSink* sink);
};

// What the cloud client shows: its short messages (a toast) and the sync settings pane's state after an answer
// changed the account's method; none until installed. Called from any thread.
class CloudNotices {
public:
    virtual ~CloudNotices() = default;
    virtual void showToast(const QString& message) = 0;
    // Asks the sync settings pane to show the stored settings again, on the main thread.
    virtual void refreshSyncSettings() = 0;

    static CloudNotices* installed();
    static CloudNotices* install(CloudNotices* notices);
};

// Who asks the person for the two-factor code when a sign-in (the queued one, or the one before an upload) was
// answered without a session because the service mailed a code; none until installed, and what waited then ends
// there. Called from any thread; the asking happens on the main thread, one prompt at a time, and `answered` runs
// there with whether the service took a code (false: the person quit, or a prompt was up already).
class SecondFactorPrompt {
public:
    virtual ~SecondFactorPrompt() = default;
    virtual void askForCode(std::function<void(bool accepted)> answered) = 0;

    static SecondFactorPrompt* installed();
    static SecondFactorPrompt* install(SecondFactorPrompt* prompt);
};
