#pragma once

// Zips a folder on a thread of its own while the caller hands over, piece by piece, the bytes of one more file entry
// (ZipArchive::StreamedEntry): making an export's data file and compressing it then share two cores instead of
// following each other, and the data file never goes to the disk to be read back.
//
// At most a few pieces wait between the two sides, so memory stays that of a few pieces whatever the entry's size.

#include "platform/ZipArchive.h"

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

class BackgroundZip {
public:
    // Starts zipping `folder` into `archivePath` (ZipArchive::createZipFile) with the entry `entryName` streamed.
    // The folder's other entries must be complete by now: the thread may store them at once.
    BackgroundZip(const QString& archivePath, const QString& folder, const QString& entryName,
        ZipArchive::Compression compression);
    // Fails the zip when finish() was not called, and waits for the thread.
    ~BackgroundZip();
    BackgroundZip(const BackgroundZip&) = delete;
    BackgroundZip& operator=(const BackgroundZip&) = delete;

    // Hands over the entry's next bytes (an empty piece is nothing), waiting while the zip is behind; false once
    // the zip has ended without them (it failed): nothing more is needed.
    bool write(QByteArray piece);
    // Ends the entry, or with `complete` false fails the zip instead, and answers the zip's result when it is done.
    ZipArchive::Result finish(bool complete, QString* error = nullptr);

private:
    // How many pieces may wait for the zip.
    static constexpr std::size_t kMostWaitingPieces = 3;

    // On the zip's thread: the next piece, an empty one at the end, nothing when the entry was abandoned.
    std::optional<QByteArray> nextPiece();

    enum class EntryEnd { Open, Complete, Abandoned };

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_waiting;
    EntryEnd m_end = EntryEnd::Open;
    bool m_zipEnded = false;
    ZipArchive::Result m_result = ZipArchive::Result::Ok;
    QString m_error;
    std::thread m_zip;
};
