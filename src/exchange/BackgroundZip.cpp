#include "exchange/BackgroundZip.h"

#include <utility>

BackgroundZip::BackgroundZip(
    const QString& archivePath, const QString& folder, const QString& entryName, ZipArchive::Compression compression)
{
    // The thread starts last, once every member it uses is made.
    m_zip = std::thread([this, archivePath, folder, entryName, compression] {
        const ZipArchive::StreamedEntry streamed{entryName, [this] { return nextPiece(); }};
        QString error;
        const ZipArchive::Result result = ZipArchive::createZipFile(archivePath, folder, streamed, &error, compression);
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_result = result;
        m_error = error;
        m_zipEnded = true;
        m_changed.notify_all();
    });
}

BackgroundZip::~BackgroundZip()
{
    if (m_zip.joinable())
        finish(false);
}

bool BackgroundZip::write(QByteArray piece)
{
    if (piece.isEmpty())
        return true;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_zipEnded || m_waiting.size() < kMostWaitingPieces; });
    if (m_zipEnded)
        return false;
    m_waiting.push_back(std::move(piece));
    m_changed.notify_all();
    return true;
}

ZipArchive::Result BackgroundZip::finish(bool complete, QString* error)
{
    if (!m_zip.joinable())
        return m_result;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_end = complete ? EntryEnd::Complete : EntryEnd::Abandoned;
        m_changed.notify_all();
    }
    m_zip.join();
    if (error)
        *error = m_error;
    return m_result;
}

std::optional<QByteArray> BackgroundZip::nextPiece()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_waiting.empty() || m_end != EntryEnd::Open; });
    if (m_end == EntryEnd::Abandoned)
        return std::nullopt;
    if (m_waiting.empty())
        return QByteArray();
    QByteArray piece = std::move(m_waiting.front());
    m_waiting.pop_front();
    m_changed.notify_all();
    return piece;
}
