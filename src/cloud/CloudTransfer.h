#pragma once

#include "cloud/CloudAnswerSink.h"

#include <QByteArray>
#include <QList>
#include <QPair>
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
