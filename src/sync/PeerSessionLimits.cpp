#include "sync/PeerSessionLimits.h"

#include "portable/DebugLogSink.h"

#include <QFile>

#include <algorithm>
#include <utility>

#include <unistd.h>

void PeerSessionLimits::begin(const SyncSettings& settings)
{
    m_deadline = std::chrono::steady_clock::now() + settings.maxSessionTimeBeforeMerge;
    m_bytesLeft = settings.maxReceivedSessionBytes;
    m_noting = true;
    m_succeeded = false;
    m_received.clear();
}

void PeerSessionLimits::mergeBegins()
{
    m_deadline.reset();
    m_noting = false;
}

void PeerSessionLimits::end()
{
    m_deadline.reset();
    m_noting = false;
    if (!m_succeeded) {
        // A link planted under a received name since goes itself; what it points to stays.
        for (const QString& path : std::as_const(m_received))
            ::unlink(QFile::encodeName(path).constData());
    }
    m_received.clear();
}

std::optional<std::chrono::milliseconds> PeerSessionLimits::stepWait(std::chrono::milliseconds stepTimeout) const
{
    if (!m_deadline)
        return stepTimeout;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(*m_deadline - std::chrono::steady_clock::now());
    if (left <= std::chrono::milliseconds::zero()) {
        WriteDebugLog("Device sync: the session took longer than its bound before the merge; it ends");
        return std::nullopt;
    }
    return std::min(stepTimeout, left);
}

bool PeerSessionLimits::admit(qint64 bytes)
{
    if (bytes > m_bytesLeft) {
        WriteDebugLog("Device sync: the peer sent more than a session may receive; the session ends");
        return false;
    }
    m_bytesLeft -= std::max<qint64>(bytes, 0);
    return true;
}

void PeerSessionLimits::noteReceived(const QString& path)
{
    if (m_noting && !path.isEmpty() && !m_received.contains(path))
        m_received << path;
}
