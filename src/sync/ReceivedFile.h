#pragma once

#include <QByteArray>
#include <QString>

// One file a peer sends into a folder. It is opened only strictly inside the folder and never through a link
// (O_NOFOLLOW: a link planted under the name stays as it is, and the file is skipped); without a usable name the
// bytes are dropped. A file not committed is removed, so a transfer cut short leaves no partial file.
class ReceivedFile {
public:
    // An empty name: nothing is written.
    ReceivedFile(const QString& folder, const QString& name);
    ~ReceivedFile();
    ReceivedFile(const ReceivedFile&) = delete;
    ReceivedFile& operator=(const ReceivedFile&) = delete;

    // Whether the bytes go to a file (the name was usable and the file could be made).
    bool isWritten() const { return m_descriptor >= 0; }
    // Appends the bytes (dropped when nothing is written); false when the write failed.
    bool write(const QByteArray& bytes);
    // Closes the file and keeps it; false when that failed (the file is then removed).
    bool commit();
    // Where the bytes go; empty when nothing is written.
    QString path() const;

private:
    void discard();

    int m_descriptor = -1;
    QByteArray m_path;
};
