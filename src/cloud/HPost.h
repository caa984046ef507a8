#pragma once

#include "cloud/CloudTransfer.h"
#include "cloud/RelayMailForm.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QNetworkAccessManager;

// Told how each message ended, in the order the messages were given, on the thread of the poster.
class HPostDelegate {
public:
    virtual ~HPostDelegate() = default;
    virtual void postMasterMailSendingSucceded() = 0;
    // -1 no answer or nothing recognisable in it, 1 the text was refused, 0 the address is invalid.
    virtual void postMasterMailSendingFailed(int errorCode) = 0;
};

// HPost: the mail relay's HTTP form poster.
//
// The mail relay's form poster: each message goes as one form POST to the relay script at the cloud service's base
// address, with the cloud's certificate settings, on the thread that made the poster (the main thread). A message
// given while another is on its way waits for it; every message is reported to the delegate once, one that could
// not be sent (no service configured, a file that cannot be read) as a failure with -1. The body, file included,
// is built before sendMailFrom returns, so the file may go at once. Nothing of a message is ever logged.
class HPost {
public:
    static inline const QString kRelayScript = QStringLiteral("mailqrf.php");
    // The browser the relay's form was made for; the relay reads it, so it is sent as it was.
    static inline const QByteArray kUserAgent =
        "Mozilla/5.0 (Macintosh; U; PPC Mac OS X; en) AppleWebKit/523.12.1 (KHTML, like Gecko) Version/3.0.4 "
        "Safari/523.12.2";

    HPost();
    ~HPost();
    HPost(const HPost&) = delete;
    HPost& operator=(const HPost&) = delete;

    // Queues one message (sender, recipient, subject, text, path of the file to attach or empty) and returns.
    void sendMailFrom(const QString& from, const QString& to, const QString& subject, const QString& comments,
        const QString& attachFile);

    HPostDelegate* delegate() const { return m_delegate; }
    void setDelegate(HPostDelegate* delegate) { m_delegate = delegate; }
    // The last finished message's outcome.
    bool mailSent() const { return m_mailSent; }
    int errorCode() const { return m_errorCode; }
    // Whether a message is on its way or waiting.
    bool isSending() const { return m_sending || !m_waiting.isEmpty(); }

    // The request that carries a form under the current settings; none when the service is not configured.
    static std::optional<CloudRequest> relayRequest(const RelayMailForm::Form& form);

private:
    void startNext();
    void finished(const CloudResponse& response);
    void report(bool sent, int errorCode);

    std::unique_ptr<QNetworkAccessManager> m_manager;
    QList<std::optional<CloudRequest>> m_waiting; // none: a message that cannot be sent, reported in its turn
    bool m_sending = false;
    bool m_closing = false;
    HPostDelegate* m_delegate = nullptr;
    bool m_mailSent = false;
    int m_errorCode = -1;
};
