// A whole handheld sync (BlackBerry, Windows Phone) on arbitrary device bytes. The first byte picks the kind
// (bit 0), the sync mode (bits 1-2; 3 is a mode out of range) and the merge result (bits 3-5, an index into 0, 10,
// 8, 9, 7); the rest is what the device says, as pieces of a two-byte length and that many bytes (the seeds are the
// sync tests' scripts), its end a device that closed. The sync must end, and every file it writes is the database
// file or an attachment the exchange asked for, in its folder.

#include "FuzzSupport.h"
#include "SilentSyncDelegate.h"

#include "sync/MemorySyncChannel.h"
#include "sync/TSNBlackBerryServer.h"
#include "sync/TWServer.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>

namespace {

QString handheldFuzzFolder(const char* name)
{
    return QString::fromStdString(fuzz::PathFor(name));
}

// The desktop's side: a refused merge (7) stands for a backup that failed too.
class HandheldFuzzDelegate final : public SilentSyncDelegate {
public:
    bool backupDocument() override { return mergeResult != 7; }
};

bool prepareHandheldFolders()
{
    fuzz::UsePrivateHome();
    QDir().mkpath(handheldFuzzFolder("work"));
    QDir().mkpath(handheldFuzzFolder("attachments"));
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool prepared = prepareHandheldFolders();
    if (!prepared || size == 0)
        return 0;
    // Every run starts with the one attachment to send and nothing received.
    QDir(handheldFuzzFolder("attachments")).removeRecursively();
    QDir().mkpath(handheldFuzzFolder("attachments"));
    QFile::remove(handheldFuzzFolder("work/TessarinDataBase.xml"));
    {
        QFile toSend(handheldFuzzFolder("attachments/ff.tfa"));
        if (!toSend.open(QIODevice::WriteOnly) || toSend.write(QByteArray(4097, 'a')) != 4097)
            fuzz::Fail("cannot write the attachment to send");
    }

    static const int mergeResults[] = {0, 10, 8, 9, 7};
    const int first = data[0];
    HandheldFuzzDelegate delegate;
    delegate.mode = ((first >> 1) & 3) == 3 ? 7 : (first >> 1) & 3;
    delegate.mergeResult = mergeResults[((first >> 3) & 7) % 5];
    SyncSettings settings;
    settings.maxReceivedFileBytes = 1 << 20;
    TWServer wifi(settings);
    TSNBlackBerryServer server(settings);
    server.setWifiServer(&wifi);
    server.setDelegate(&delegate);
    server.setDatabasePath(handheldFuzzFolder("work/TessarinDataBase.xml"));
    server.setSourcePath(handheldFuzzFolder("attachments"));
    server.setRequiredAttachmentInDest({255});
    server.setRequiredAttachmentInSrc({16, 0x7fffffff});
    const QByteArray stream(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    server.runSession((first & 1) ? TWServer::kWindowsPhone : TWServer::kBlackBerry,
        std::make_unique<MemorySyncChannel>(MemorySyncChannel::piecesOf(stream)));

    // Whatever was written is the database file or an asked-for attachment (temporaries of a write are gone).
    static const QSet<QString> allowed = {handheldFuzzFolder("work/TessarinDataBase.xml"),
        handheldFuzzFolder("attachments/ff.tfa"), handheldFuzzFolder("attachments/10.tfa"),
        handheldFuzzFolder("attachments/7fffffff.tfa")};
    const QString root = QString::fromStdString(fuzz::PrivateFolder());
    QDirIterator entries(root, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        const QString folder = QFileInfo(path).path();
        // The private home's own files (preferences, caches) live elsewhere under the root.
        if (folder == handheldFuzzFolder("work") || folder == handheldFuzzFolder("attachments"))
            FUZZ_REQUIRE(allowed.contains(path));
        FUZZ_REQUIRE(!QFileInfo(path).isSymLink());
    }
    return 0;
}
