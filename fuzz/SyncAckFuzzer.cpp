// Arbitrary bytes as the JSON answer of "saveSyncDiff.php", applied as the acknowledgement of an upload built from a
// small database just before. Whatever the answer, no type or category becomes flagged by it.

#include "FuzzSupport.h"

#include "cloud/CloudUpload.h"
#include "support/GuiFixture.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

GuiFixture* syncAckFuzzDatabase = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::UsePrivateHome();
    static QCoreApplication application(*argc, *argv);
    static GuiFixture database(GuiFixture::Options{QString::fromLatin1(fuzz::kPassword)});
    syncAckFuzzDatabase = &database;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QJsonObject answer =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))).object();
    TessarinDataBaseWrapper& facade = syncAckFuzzDatabase->wrapper();
    // The acknowledgement meets what a build read, as it does after a real upload.
    (void)CloudUpload::buildBody(facade, QString::fromLatin1(fuzz::kPassword));
    const qsizetype types = facade.readAllNonSyncTypesFromDB().size();
    const qsizetype categories = facade.readAllNonSyncCategoriesFromDB().size();
    CloudUpload::clearCloudSyncFlagFromData(facade, answer);
    FUZZ_REQUIRE(facade.readAllNonSyncTypesFromDB().size() <= types);
    FUZZ_REQUIRE(facade.readAllNonSyncCategoriesFromDB().size() <= categories);
    return 0;
}
