#include "support/ZipArchiveBuilder.h"

#include <QDir>
#include <QFile>

#include <unzip.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>

namespace {

QByteArray rawDeflate(const QByteArray& data)
{
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    return out;
}

} // namespace

namespace ziptest {

Entry file(const QByteArray& name, const QByteArray& data)
{
    Entry entry;
    entry.name = name;
    entry.data = data;
    return entry;
}

Entry link(const QByteArray& name, const QByteArray& target)
{
    Entry entry = file(name, target);
    entry.mode = S_IFLNK | 0777;
    entry.deflated = false;
    return entry;
}

bool writeArchive(const QString& path, const std::vector<Entry>& entries)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool written = true;
    for (const Entry& entry : entries) {
        zip_fileinfo info{};
        info.tmz_date.tm_year = 2024;
        info.tmz_date.tm_mday = 1;
        info.external_fa = static_cast<uLong>(entry.mode) << 16;
        const QByteArray stored = entry.compressed ? *entry.compressed
            : entry.deflated                       ? rawDeflate(entry.data)
                                                   : entry.data;
        const uLong crc = entry.crc
            ? *entry.crc
            : crc32(0, reinterpret_cast<const Bytef*>(entry.data.constData()), static_cast<uInt>(entry.data.size()));
        const ZPOS64_T size = entry.declaredSize ? *entry.declaredSize : static_cast<ZPOS64_T>(entry.data.size());
        written = written
            && zipOpenNewFileInZip4_64(zip, entry.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                   entry.deflated ? Z_DEFLATED : 0, Z_DEFAULT_COMPRESSION, 1, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY,
                   nullptr, 0, (3u << 8) | 20u, entry.flags, 0)
                == ZIP_OK
            && (stored.isEmpty()
                || zipWriteInFileInZip(zip, stored.constData(), static_cast<unsigned>(stored.size())) == ZIP_OK)
            && zipCloseFileInZipRaw64(zip, size, crc) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && written;
}

QStringList entryNames(const QString& archivePath)
{
    QStringList names;
    unzFile zip = unzOpen64(QFile::encodeName(archivePath).constData());
    if (!zip)
        return names;
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        char name[4096] = {};
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        names << QString::fromUtf8(name);
    }
    unzClose(zip);
    return names;
}

std::vector<StoredEntry> storedEntries(const QString& archivePath)
{
    std::vector<StoredEntry> entries;
    unzFile zip = unzOpen64(QFile::encodeName(archivePath).constData());
    if (!zip)
        return entries;
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        char name[4096] = {};
        char extra[65536] = {};
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, extra, sizeof extra, nullptr, 0) != UNZ_OK)
            break;
        StoredEntry entry;
        entry.name = name;
        entry.versionMadeBy = info.version;
        entry.versionNeeded = info.version_needed;
        entry.flags = info.flag;
        entry.method = info.compression_method;
        entry.crc = info.crc;
        entry.compressedSize = info.compressed_size;
        entry.size = info.uncompressed_size;
        entry.internalAttributes = info.internal_fa;
        entry.externalAttributes = info.external_fa;
        entry.centralExtra = QByteArray(extra, static_cast<qsizetype>(info.size_file_extra));
        int method = 0;
        int level = 0;
        // Raw: the compressed bytes as stored, not inflated.
        if (unzOpenCurrentFile2(zip, &method, &level, 1) != UNZ_OK)
            break;
        const int localExtra = unzGetLocalExtrafield(zip, extra, sizeof extra);
        entry.localExtra = QByteArray(extra, std::max(localExtra, 0));
        char buffer[65536];
        for (int read = 0; (read = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0;)
            entry.compressed.append(buffer, read);
        unzCloseCurrentFile(zip);
        entries.push_back(entry);
    }
    unzClose(zip);
    return entries;
}

void saveFuzzSeed(const QString& archivePath, const std::string& name, const QString& corpus)
{
    const char* root = std::getenv("TD_FUZZ_SEEDS");
    if (!root || !*root)
        return;
    const QString folder = QDir(QFile::decodeName(root)).filePath(corpus);
    QDir().mkpath(folder);
    const QString seed = QDir(folder).filePath(QString::fromStdString(name));
    QFile::remove(seed);
    QFile::copy(archivePath, seed);
}

} // namespace ziptest
