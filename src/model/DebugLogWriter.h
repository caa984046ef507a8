#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <mutex>

// The application's plain-text diagnostic log, "DebugLog.txt" in the application folder. The log is held in memory:
// this run's lines and, of earlier runs, the last `kKeptTail` bytes at most (from a line's start), so that a start
// reads no more than that whatever the file's size. Each line is appended to the file; the file is replaced whole
// (atomically) only when this writer does not know it to hold the buffer's beginning: before the first line of a
// new log or of one cut to its latest part, after setFileData, or when a write failed or the file changed under it.
// The file is only ever a regular file at its own name: a link or a FIFO standing there is neither read nor written
// through, and the first line replaces it. Lines read "HH:mm:ss: <text>"; a run's first line is preceded by a
// separator line of hyphens, which is only added to the file when the run writes something.
//
// The writer logs exactly what callers hand it. Callers pass item UIDs, names of created types and categories and
// step descriptions; never record values, passwords or keys.
//
// Every operation takes the writer's lock, so lines from several threads are appended and written whole, in the
// order of the calls.
class DebugLogWriter {
public:
    // The most of earlier runs' lines a start reads and keeps.
    static constexpr std::size_t kKeptTail = std::size_t(1) << 20;

    // The shared writer on the application folder's log, made on first use and never destroyed.
    static DebugLogWriter& sharedWriter();

    // A writer on the application folder's log, or on the given file (tests). Loads the previous log, if any;
    // nothing is written until the first line.
    DebugLogWriter();
    explicit DebugLogWriter(const QString& filePath);
    ~DebugLogWriter();

    DebugLogWriter(const DebugLogWriter&) = delete;
    DebugLogWriter& operator=(const DebugLogWriter&) = delete;

    // Appends one line for the text, or for the value's description, and writes it to the file. A failed write is
    // not reported: the line stays in memory and the next write tries again.
    void writeObject(const QString& text);
    void writeObject(const QVariant& object);

    // Brings the file up to the whole buffer (appending what it lacks, or replacing it); false when that failed (the
    // buffer is kept).
    bool writeFile();

    QString getFilePath() const { return m_filePath; }
    bool isFileExistsAtPath() const;

    QByteArray fileData() const;
    void setFileData(const QByteArray& data);

    // Routes the lines of the portable layer (WriteDebugLog) to this writer. The application installs the shared
    // writer at start-up; any other writer removes itself when destroyed.
    void installAsPortableSink();
    static void removePortableSink();

    // The description of a value as it appears in a line: a string as itself, other values in their text form.
    static QString describe(const QVariant& object);

private:
    bool writeFileLocked();
    bool appendUnwrittenLocked();

    static constexpr qsizetype kUnknownSize = -1;

    const QString m_filePath;
    mutable std::mutex m_lock;
    QByteArray m_fileData;
    // How much of the buffer's beginning the file holds, as this writer last wrote or read it; unknown: none.
    qsizetype m_writtenSize = kUnknownSize;
};
