// A whole Wi-Fi sync session on arbitrary peer bytes. The first byte picks the peer kind (bit 0), the sync mode
// (bits 1-2; 3 is a mode out of range), the merge result (bits 3-5, an index into 0, 2, 7, 8, 9) and a first sync
// (bit 6); the rest is what the peer says, as pieces of a two-byte length and that many bytes (the seeds are the
// sync tests' scripts), its end a peer that closed. The session must end, and every file it receives lands in
// one of its folders under a name that is one safe component.

#include "FuzzSupport.h"
#include "SilentSyncDelegate.h"

#include "platform/SafePath.h"
#include "sync/MemorySyncChannel.h"
#include "sync/TWServer.h"
#include "sync/WifiSyncTexts.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace {

QString sessionFuzzFolder(const char* name)
{
    return QString::fromStdString(fuzz::PathFor(name));
}

void writeSessionFuzzFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fuzz::Fail("cannot write a file to send");
}

// The desktop's side, answering at once from fixed folders below the private folder.
class SessionFuzzDelegate final : public SilentSyncDelegate {
public:
    bool virgin = false;

    QByteArray errorString(int resultCode) override { return WifiSyncTexts::failureCodeText(resultCode); }
    QString getPathToStoreiPhoneDocs() override { return sessionFuzzFolder("work"); }
    QString getPathToStoreiPhoneAttachments() override { return sessionFuzzFolder("work/Files"); }
    QStringList getFileNamesToSend() override
    {
        return {sessionFuzzFolder("outbox/TessarinDataBase.db"), sessionFuzzFolder("outbox/1f.tfa"),
            sessionFuzzFolder("outbox/missing.tfa")};
    }
    QStringList getandroidFileNamesToSend(bool databaseOnly) override
    {
        return databaseOnly ? getFileNamesToSend().mid(0, 1) : getFileNamesToSend().mid(1);
    }
    QString pathToiPhoneIcons() override { return sessionFuzzFolder("icons"); }
    QStringList customIconsToiPhone() override { return {sessionFuzzFolder("outbox/3.png")}; }
    QStringList customIconsForSync() override { return customIconsToiPhone(); }
    bool isVirginSync() override { return virgin; }
};

bool prepareSessionFolders()
{
    QDir().mkpath(sessionFuzzFolder("outbox"));
    writeSessionFuzzFile(sessionFuzzFolder("outbox/TessarinDataBase.db"), QByteArray(4097, 'm'));
    writeSessionFuzzFile(sessionFuzzFolder("outbox/1f.tfa"), "attachment");
    writeSessionFuzzFile(sessionFuzzFolder("outbox/3.png"), "icon");
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool prepared = prepareSessionFolders();
    if (!prepared || size == 0)
        return 0;
    // Every run starts with empty receiving folders.
    for (const char* folder : {"work", "icons"}) {
        QDir(sessionFuzzFolder(folder)).removeRecursively();
        QDir().mkpath(sessionFuzzFolder(folder));
    }
    QDir().mkpath(sessionFuzzFolder("work/Files"));

    static const int mergeResults[] = {0, 2, 7, 8, 9};
    const int first = data[0];
    SessionFuzzDelegate delegate;
    delegate.mode = ((first >> 1) & 3) == 3 ? 7 : (first >> 1) & 3;
    delegate.mergeResult = mergeResults[((first >> 3) & 7) % 5];
    delegate.virgin = (first & 0x40) != 0;
    SyncSettings settings;
    settings.maxReceivedFileBytes = 1 << 20;
    TWServer server(settings);
    server.setDelegate(&delegate);
    const QByteArray stream(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    server.runSession((first & 1) ? TWServer::kAndroid : TWServer::kIPhone,
        std::make_unique<MemorySyncChannel>(MemorySyncChannel::piecesOf(stream)));
    server.closeConnection();

    // Whatever arrived is a file directly in one of the receiving folders, under a safe name.
    const QString root = QString::fromStdString(fuzz::PrivateFolder());
    QDirIterator entries(
        root, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        const QString folder = QFileInfo(path).path();
        FUZZ_REQUIRE(SafePath::isSafeName(QFileInfo(path).fileName()));
        FUZZ_REQUIRE(folder == root || folder == sessionFuzzFolder("work") || folder == sessionFuzzFolder("work/Files")
            || folder == sessionFuzzFolder("icons") || folder == sessionFuzzFolder("outbox"));
        FUZZ_REQUIRE(!QFileInfo(path).isSymLink());
    }
    return 0;
}
