// Arbitrary bytes as an archive downloaded from the cloud service, unpacked with small limits into a fresh work
// folder and applied to a small database through both installers (attachments and custom icons). Whatever the
// bytes, each work folder and its archive are gone afterwards and nothing else appears beside them.

#include "FuzzSupport.h"

#include "cloud/CloudArchives.h"
#include "cloud/CloudWorkFolders.h"
#include "support/GuiFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <memory>

namespace {

GuiFixture* cloudArchiveFuzzDatabase = nullptr;

// The entries of the folder that holds every work folder.
QStringList cloudArchiveFuzzWorkEntries()
{
    const QString tessarin = QFileInfo(CloudWorkFolders::attachmentDownlodingPath()).path();
    return QDir(tessarin).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::UsePrivateHome();
    static QCoreApplication application(*argc, *argv);
    static GuiFixture database(GuiFixture::Options{QString::fromLatin1(fuzz::kPassword)});
    cloudArchiveFuzzDatabase = &database;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ZipArchive::Limits limits = CloudArchives::downloadLimits(256 * 1024, 1024 * 1024, 64);
    const QString password = QString::fromLatin1(fuzz::kPassword);
    const QString archives[] = {CloudWorkFolders::archivePath(CloudWorkFolders::attachmentDownlodingPath()),
        CloudWorkFolders::archivePath(CloudWorkFolders::customIconsDownloadPath())};
    for (const QString& archive : archives) {
        QDir().mkpath(QFileInfo(archive).path());
        fuzz::WriteFile(QFile::encodeName(archive).toStdString(), data, size);
    }
    const CloudArchives::Applied attachments =
        CloudArchives::applyDownloadedAttachments(cloudArchiveFuzzDatabase->wrapper(), password, limits);
    const CloudArchives::Applied icons =
        CloudArchives::applyDownloadedIcons(cloudArchiveFuzzDatabase->wrapper(), limits);
    FUZZ_REQUIRE(attachments.unpacked == icons.unpacked);
    FUZZ_REQUIRE(attachments.unpacked || attachments.installed == 0);
    FUZZ_REQUIRE(!QFileInfo::exists(archives[0]) && !QFileInfo::exists(archives[1]));
    FUZZ_REQUIRE(cloudArchiveFuzzWorkEntries().isEmpty());
    return 0;
}
