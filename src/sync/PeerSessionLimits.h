#pragma once

#include "sync/SyncSettings.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// What a device sync session allows its peer, which proves itself only when the merge checks its sync password:
// until the merge begins the session has a bound on its whole time (so a peer that answers just within each step
// time-out cannot hold the one session slot), every file received counts against the session's total, and the
// files received are noted, to be removed when the session ends without success. One session thread uses it.
class PeerSessionLimits {
public:
    // A session starts (after the person has been told of the connection).
    void begin(const SyncSettings& settings);
    // The merge checks the peer: from here only the step time-out bounds a wait, and files received are the
    // merge's (the desktop's attachments and icons), no longer noted.
    void mergeBegins();
    // The session reported its success: what it received stays.
    void succeeded() { m_succeeded = true; }
    // The session is over: unless it succeeded, the files noted are removed.
    void end();

    // How long the next send or receive may wait: the step time-out, or what is left of the session's bound when
    // that is shorter. None when the bound is spent (the session ends).
    std::optional<std::chrono::milliseconds> stepWait(std::chrono::milliseconds stepTimeout) const;
    // Whether a file of that many bytes fits in what is left of the session's total; it is counted when it does.
    bool admit(qint64 bytes);
    // A file the peer sent was kept at the path.
    void noteReceived(const QString& path);

private:
    std::optional<std::chrono::steady_clock::time_point> m_deadline;
    qint64 m_bytesLeft = 0;
    bool m_noting = false;
    bool m_succeeded = false;
    QStringList m_received;
};
