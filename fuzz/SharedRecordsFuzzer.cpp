// Arbitrary bytes as the JSON of a received package ("arrRecordDetails"), imported under the fuzz password into the
// fixture database of the GUI tests. Whatever the JSON, every received record is taken or refused, no type without
// a name appears, there is at most one "Shared" category and the listed records keep distinct ids. The database is
// made afresh now and then so it stays small.

#include "FuzzSupport.h"

#include "cloud/CloudJson.h"
#include "cloud/SharedRecords.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "support/GuiFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>

#include <memory>

namespace {

// Inputs imported into one database before it is made afresh.
constexpr int kSharedFuzzRunsPerDatabase = 200;

std::unique_ptr<GuiFixture>& sharedFuzzDatabase()
{
    static std::unique_ptr<GuiFixture> database;
    return database;
}

void sharedFuzzFreshDatabase()
{
    sharedFuzzDatabase().reset();
    QDir(QString::fromStdString(fuzz::PathFor("home"))).removeRecursively();
    sharedFuzzDatabase() = std::make_unique<GuiFixture>(GuiFixture::Options{QString::fromLatin1(fuzz::kPassword)});
}

int sharedFuzzNamed(const QVariantList& list, const QString& name)
{
    int count = 0;
    for (const QVariant& entry : list)
        count += entry.toMap().value(kItemName).toString() == name ? 1 : 0;
    return count;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::UsePrivateHome();
    static QCoreApplication application(*argc, *argv);
    sharedFuzzFreshDatabase();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static int runs = 0;
    if (++runs % kSharedFuzzRunsPerDatabase == 0)
        sharedFuzzFreshDatabase();
    TessarinDataBaseWrapper& facade = sharedFuzzDatabase()->wrapper();
    const QVariant parsed = CloudJson::read(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QVariantMap package = parsed.toMap();
    const QVariant records = package.value(QStringLiteral("arrEncRecords"));
    const qsizetype received = records.typeId() == QMetaType::QVariantList ? records.toList().size() : 0;
    const qsizetype before = facade.mItems().size();

    const SharedRecords::Imported imported =
        SharedRecords::importPackage(facade, package, QString::fromLatin1(fuzz::kPassword));

    FUZZ_REQUIRE(imported.records + imported.refused == received);
    const QVariantList items = facade.mItems();
    FUZZ_REQUIRE(items.size() == before + imported.records);
    FUZZ_REQUIRE(sharedFuzzNamed(facade.types(), QString()) == 0);
    FUZZ_REQUIRE(sharedFuzzNamed(facade.categories(), QStringLiteral("Shared")) <= 1);
    QSet<quint32> ids;
    for (const QVariant& item : items)
        ids.insert(item.toMap().value(kRecordUniqueID).toUInt());
    FUZZ_REQUIRE(ids.size() == items.size());
    return 0;
}
