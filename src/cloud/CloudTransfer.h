#pragma once

#include "cloud/CloudAnswerSink.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslError>
#include <QStringList>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// One request as it goes out: address, method, the client's own headers in order, body and limits.
struct CloudRequest {
    using Header = QPair<QByteArray, QByteArray>;

    QUrl address;
    bool post = false;
    QList<Header> headers;
    QByteArray body;
    int timeoutMs = 15000;
    qsizetype answerCap = 0;
    QString certificateAuthorityFile; // added to the system's authorities; empty: none
};

// How a request ended. `answered`: a whole HTTP answer came in (any status); otherwise `error` says why not.
struct CloudResponse {
    bool answered = false;
    int status = 0;
    QByteArray body;
    QByteArray sessionToken; // the answer's "sesstkn" header, when it had one
    CloudError error;
};

// Sends one request on the manager (on the manager's thread) with normal certificate checks, the total time limit
// and the answer cap, never trusting anything more than the system's authorities and the named file. `onStatus` runs
// once when the answer's head is in; `onFinished` runs once at the end, also after abort(). Both on that thread.
class CloudTransfer {
public:
    static QNetworkReply* start(QNetworkAccessManager& manager, const CloudRequest& request,
        std::function<void(int status)> onStatus, std::function<void(const CloudResponse&)> onFinished);
};

// The receiver of one reply's signals, a child of the reply, on its thread; it holds the transfer's state and both
// callbacks, so they end with the reply, on that thread. The reply's signals reach it by signature, so no connection
// owns anything of ours: Qt may release a reply's connections on a thread of its own (the network manager's), and a
// connection owning a functor would free it there, after the reply's thread last read it, in a way no thread checker
// can see.
class CloudTransferReceiver : public QObject {
    Q_OBJECT

public:
    CloudTransferReceiver(QNetworkReply& reply, qsizetype cap, std::function<void(int status)> onStatus,
        std::function<void(const CloudResponse&)> onFinished);

public Q_SLOTS:
    void metaDataChanged();
    void readyRead();
    void finished();
    void deadlinePassed();
    // The certificate checks that failed; the handshake then fails, and finished() tells why.
    void sslErrors(const QList<QSslError>& errors);

private:
    // Appends what has arrived, up to one byte past the cap.
    void readArrived();

    QNetworkReply& m_reply;
    const qsizetype m_cap;
    std::function<void(int status)> m_onStatus;
    std::function<void(const CloudResponse&)> m_onFinished;
    QByteArray m_body;
    QStringList m_certificateProblems;
    bool m_statusSeen = false;
    bool m_tooLarge = false;
    bool m_timedOut = false;
    bool m_done = false;
};
