#include "sync/ReceivedFile.h"

#include "platform/SafePath.h"
#include "portable/DebugLogSink.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

ReceivedFile::ReceivedFile(const QString& folder, const QString& name)
{
    if (name.isEmpty())
        return;
    const QString path = folder + QLatin1Char('/') + name;
    if (!SafePath::isStrictlyInside(path, folder)) {
        WriteDebugLog("Wi-Fi sync: a received file name leads out of its folder; skipped");
        return;
    }
    const QByteArray encoded = QFile::encodeName(path);
    const int descriptor = ::open(encoded.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        WriteDebugLog("Wi-Fi sync: a received file could not be made; skipped");
        return;
    }
    m_descriptor = descriptor;
    m_path = encoded;
}

ReceivedFile::~ReceivedFile()
{
    discard();
}

bool ReceivedFile::write(const QByteArray& bytes)
{
    if (m_descriptor < 0)
        return true;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written =
            ::write(m_descriptor, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            discard();
            return false;
        }
        done += written;
    }
    return true;
}

bool ReceivedFile::commit()
{
    if (m_descriptor < 0)
        return true;
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    if (::close(descriptor) != 0) {
        ::unlink(m_path.constData());
        return false;
    }
    return true;
}

QString ReceivedFile::path() const
{
    return QFile::decodeName(m_path);
}

void ReceivedFile::discard()
{
    if (m_descriptor < 0)
        return;
    ::close(m_descriptor);
    m_descriptor = -1;
    ::unlink(m_path.constData());
}
