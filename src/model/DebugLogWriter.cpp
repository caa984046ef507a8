#include "model/DebugLogWriter.h"

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "portable/DatabaseFile.h"
#include "portable/DebugLogSink.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <algorithm>
#include <atomic>

namespace {

constexpr char kLogFileName[] = "DebugLog.txt";
constexpr char kRunSeparator[] = "\n------------------\n";

// The writer the portable layer's sink currently points at, so that a writer going away can take the sink with it.
std::atomic<DebugLogWriter*> gSinkWriter{nullptr};

QString defaultLogPath()
{
    return QDir(Paths::applicationFolder()).filePath(QString::fromLatin1(kLogFileName));
}

} // namespace

DebugLogWriter& DebugLogWriter::sharedWriter()
{
    static DebugLogWriter* const shared = new DebugLogWriter();
    return *shared;
}

DebugLogWriter::DebugLogWriter()
    : DebugLogWriter(defaultLogPath())
{
}

DebugLogWriter::DebugLogWriter(const QString& filePath)
    : m_filePath(filePath)
{
    // The separator stays in memory until this run's first line, so a run that logs nothing leaves the file as it
    // was. A log that exists but cannot be read, or is no regular file of its own, starts empty.
    DBFileHandle file;
    if (DBFileOpenRegular(QFile::encodeName(m_filePath).toStdString(), &file) != kFileNoErr)
        return;
    std::size_t size = 0;
    if (DBFileGetSize(file, &size) == kFileNoErr) {
        // Only the latest part is kept, from a line's start: the first line of this run then puts the file back to
        // that part, so neither the start nor the file grows with the runs.
        const std::size_t kept = std::min(size, kKeptTail);
        QByteArray tail(qsizetype(kept), Qt::Uninitialized);
        if (DBFileReadAt(file, size - kept, tail.data(), kept) == kFileNoErr) {
            if (kept < size)
                tail.remove(0, tail.indexOf('\n') + 1);
            else
                m_writtenSize = tail.size();
            m_fileData = std::move(tail);
            m_fileData.append(kRunSeparator);
        }
    }
    (void)DBFileClose(&file);
}

DebugLogWriter::~DebugLogWriter()
{
    DebugLogWriter* self = this;
    if (gSinkWriter.compare_exchange_strong(self, nullptr))
        SetDebugLogSink({});
}

void DebugLogWriter::writeObject(const QString& text)
{
    const QString time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    const QByteArray line = QStringLiteral("%1: %2\n").arg(time, text).toUtf8();
    std::lock_guard guard(m_lock);
    m_fileData.append(line);
    writeFileLocked();
}

void DebugLogWriter::writeObject(const QVariant& object)
{
    writeObject(describe(object));
}

bool DebugLogWriter::writeFile()
{
    std::lock_guard guard(m_lock);
    return writeFileLocked();
}

bool DebugLogWriter::writeFileLocked()
{
    if (appendUnwrittenLocked())
        return true;
    // The folder is not created here: the log lives beside the default database, whose folder exists once the
    // application has set itself up. Until then lines are kept in memory.
    const bool written = AtomicFile::writeAtName(m_filePath, m_fileData);
    m_writtenSize = written ? m_fileData.size() : kUnknownSize;
    return written;
}

bool DebugLogWriter::appendUnwrittenLocked()
{
    // Only onto the file exactly as this writer left it; anything else (no file yet, a file another process
    // changed, a write that failed part-way) is replaced whole.
    if (m_writtenSize == kUnknownSize || m_writtenSize > m_fileData.size())
        return false;
    DBFileHandle file;
    if (DBFileOpenRegular(QFile::encodeName(m_filePath).toStdString(), &file) != kFileNoErr)
        return false;
    std::size_t size = 0;
    const std::size_t written = std::size_t(m_writtenSize);
    // Not flushed line by line: an append never puts the earlier lines at risk, and a line lost with the power is
    // only a line of diagnostics.
    bool appended = DBFileGetSize(file, &size) == kFileNoErr && size == written
        && DBFileWriteAt(file, written, m_fileData.constData() + written, std::size_t(m_fileData.size()) - written)
            == kFileNoErr;
    appended = DBFileClose(&file) == kFileNoErr && appended;
    if (appended)
        m_writtenSize = m_fileData.size();
    return appended;
}

bool DebugLogWriter::isFileExistsAtPath() const
{
    return QFileInfo::exists(m_filePath);
}

QByteArray DebugLogWriter::fileData() const
{
    std::lock_guard guard(m_lock);
    return m_fileData;
}

void DebugLogWriter::setFileData(const QByteArray& data)
{
    std::lock_guard guard(m_lock);
    m_fileData = data;
    m_writtenSize = kUnknownSize;
}

void DebugLogWriter::installAsPortableSink()
{
    gSinkWriter.store(this);
    SetDebugLogSink([this](std::string_view line) {
        writeObject(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    });
}

void DebugLogWriter::removePortableSink()
{
    gSinkWriter.store(nullptr);
    SetDebugLogSink({});
}

QString DebugLogWriter::describe(const QVariant& object)
{
    if (!object.isValid())
        return QStringLiteral("(null)");
    const int type = object.userType();
    const bool container = type == QMetaType::QVariantList || type == QMetaType::QVariantMap
        || type == QMetaType::QVariantHash || type == QMetaType::QStringList;
    if (!container && object.canConvert<QString>())
        return object.toString();
    QString text;
    QDebug(&text).noquote().nospace() << object;
    return text;
}
