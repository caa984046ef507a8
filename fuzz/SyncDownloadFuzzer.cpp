// Arbitrary bytes as the JSON answer of "getSyncDiff.php", applied to a small database under its master password.
// Whatever the answer, every row is either applied or refused once, and the Unfiled category is listed afterwards.

#include "FuzzSupport.h"

#include "cloud/CloudDownload.h"
#include "facade/StoredItemKeys.h"
#include "support/GuiFixture.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

GuiFixture* syncDownloadFuzzDatabase = nullptr;

qsizetype syncDownloadFuzzRows(const QJsonObject& answer, const char* section)
{
    return answer.value(QLatin1String(section)).toObject().value(QStringLiteral("data")).toArray().size();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::UsePrivateHome();
    static QCoreApplication application(*argc, *argv);
    static GuiFixture database(GuiFixture::Options{QString::fromLatin1(fuzz::kPassword)});
    syncDownloadFuzzDatabase = &database;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QJsonObject answer =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))).object();
    TessarinDataBaseWrapper& facade = syncDownloadFuzzDatabase->wrapper();
    const CloudDownload::Applied applied =
        CloudDownload::applyDownload(facade, answer, QString::fromLatin1(fuzz::kPassword));
    const qsizetype rows = syncDownloadFuzzRows(answer, "types") + syncDownloadFuzzRows(answer, "categories")
        + syncDownloadFuzzRows(answer, "records");
    FUZZ_REQUIRE(applied.applied + applied.refused == rows);
    FUZZ_REQUIRE(facade.searchForDuplicateInCatgoryWithUID(QString(), kUnfiledUIDText) != -1);
    return 0;
}
