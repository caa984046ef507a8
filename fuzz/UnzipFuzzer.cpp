// Arbitrary bytes unpacked as a zip archive with small limits into a fresh folder. The unpack either succeeds with
// everything inside its folder or fails with the folder gone; nothing ever appears beside it.

#include "FuzzSupport.h"

#include "platform/ZipArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string archive = fuzz::PathFor("input.zip");
    fuzz::WriteFile(archive, data, size);
    const QString folder = QFile::decodeName(fuzz::PathFor("unpacked").c_str());

    ZipArchive::Limits limits;
    limits.maxEntries = 64;
    limits.maxEntryBytes = 256 * 1024;
    limits.maxTotalBytes = 1024 * 1024;
    const ZipArchive::Result result =
        ZipArchive::unzipIntoNewFolder(QFile::decodeName(archive.c_str()), folder, limits);

    const QStringList beside = QDir(QFile::decodeName(fuzz::PrivateFolder().c_str()))
                                   .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (result == ZipArchive::Result::Ok) {
        FUZZ_REQUIRE(beside == QStringList({"input.zip", "unpacked"}));
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo entry(it.next());
            FUZZ_REQUIRE(!entry.isSymLink());
            FUZZ_REQUIRE(entry.isDir() || entry.isFile());
        }
        QDir(folder).removeRecursively();
    } else {
        FUZZ_REQUIRE(beside == QStringList({"input.zip"}));
    }
    return 0;
}
