#include "DatabaseFacadeFixture.h"

#include "portable/CTessarinDatabase.h"

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

// withOpenDatabase, the one way to the file object from above the facade: it hands the open file to the work under
// the facade's lock, answers the work's answer, and never calls the work without a readable file.

namespace {

using namespace std::chrono_literals;
using dbimage::Item;
using dbimage::Record;

// Long enough for any healthy run, short enough that a deadlock fails the test instead of hanging it.
constexpr auto kAccessBound = 5s;

Item accessRecord(std::uint32_t number, const std::string& field1)
{
    Item item = Record(number, {field1});
    item.uid[7] = static_cast<std::uint8_t>(number);
    return item;
}

class OpenDatabaseAccessTest : public DatabaseFacadeFixture { };

TEST_F(OpenDatabaseAccessTest, HandsTheOpenFileToTheWorkAndAnswersItsAnswer)
{
    writeDatabase({accessRecord(1, "alpha"), accessRecord(2, "beta")});
    TessarinDataBaseWrapper& facade = start();

    const std::optional<int> count =
        facade.withOpenDatabase([](CTessarinDatabase& database) { return int(database.GetRecordCount()); });
    ASSERT_TRUE(count.has_value());
    EXPECT_EQ(*count, 2);

    const CTessarinDatabase* seen = nullptr;
    EXPECT_TRUE(facade.withOpenDatabase([&](CTessarinDatabase& database) { seen = &database; }));
    EXPECT_EQ(seen, Access::database(facade));

    // A change made through it is the open file's: the lists show it once read again, and the save writes it.
    const std::optional<bool> deleted = facade.withOpenDatabase([](CTessarinDatabase& database) {
        std::uint16_t cursor = 0;
        DBRecord* item = nullptr;
        return database.GetNextRecordInTypeAndCategory(&cursor, kAllCategories, kAllCategories, &item)
            && database.DeleteRecord(item);
    });
    ASSERT_EQ(deleted, std::optional<bool>(true));
    EXPECT_EQ(firstFields(), (QStringList{"alpha", "beta"}));
    facade.reloadData();
    EXPECT_EQ(firstFields(), QStringList{"beta"});
    ASSERT_EQ(facade.saveToDataBase(), FacadeResult::Success);
    start();
    EXPECT_EQ(firstFields(), QStringList{"beta"});
}

TEST_F(OpenDatabaseAccessTest, TheWorkRunsUnderTheLockSoAnotherThreadsCallWaits)
{
    writeDatabase({accessRecord(1, "alpha")});
    TessarinDataBaseWrapper& facade = start();

    std::promise<void> inside;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bool lockFreeInside = true;
    std::future<std::optional<int>> worker = std::async(std::launch::async, [&] {
        return facade.withOpenDatabase([&](CTessarinDatabase& database) {
            lockFreeInside = TessarinDataBaseWrapperTestAccess::isLockFree(facade);
            inside.set_value();
            released.wait_for(kAccessBound);
            return int(database.GetRecordCount());
        });
    });
    ASSERT_EQ(inside.get_future().wait_for(kAccessBound), std::future_status::ready);
    EXPECT_FALSE(lockFreeInside);

    std::future<QVariantList> reader = std::async(std::launch::async, [&] { return facade.mItems(); });
    // Time for the reader to reach the facade; had it not been held back, it would be done by now.
    EXPECT_EQ(reader.wait_for(100ms), std::future_status::timeout);

    release.set_value();
    ASSERT_EQ(worker.wait_for(kAccessBound), std::future_status::ready);
    EXPECT_EQ(worker.get(), std::optional<int>(1));
    ASSERT_EQ(reader.wait_for(kAccessBound), std::future_status::ready);
    EXPECT_EQ(reader.get().size(), 1);
}

// A facade without a readable file: the work is never called, and the answer says so.
struct NoFileCase {
    const char* name;
    // Makes the facade (the fixture's or one of its own, kept in `own`) and answers it.
    std::function<TessarinDataBaseWrapper&(DatabaseFacadeFixture&, std::unique_ptr<TessarinDataBaseWrapper>& own)> make;
};

void PrintTo(const NoFileCase& c, std::ostream* os)
{
    *os << c.name;
}

class OpenDatabaseWithoutFileTest : public OpenDatabaseAccessTest, public ::testing::WithParamInterface<NoFileCase> {
public:
    // The fixture's start() and writeDatabase() for the cases.
    static TessarinDataBaseWrapper& startOn(DatabaseFacadeFixture& fixture)
    {
        return static_cast<OpenDatabaseWithoutFileTest&>(fixture).start();
    }
    static void write(DatabaseFacadeFixture& fixture, std::initializer_list<dbimage::Item> items)
    {
        static_cast<OpenDatabaseWithoutFileTest&>(fixture).writeDatabase(items);
    }
};

TEST_P(OpenDatabaseWithoutFileTest, TheWorkIsNotCalled)
{
    std::unique_ptr<TessarinDataBaseWrapper> own;
    TessarinDataBaseWrapper& facade = GetParam().make(*this, own);
    int calls = 0;
    EXPECT_EQ(facade.withOpenDatabase([&](CTessarinDatabase&) { return ++calls; }), std::nullopt);
    EXPECT_FALSE(facade.withOpenDatabase([&](CTessarinDatabase&) { ++calls; }));
    EXPECT_EQ(calls, 0);
    // The facade goes on as before.
    EXPECT_TRUE(facade.mItems().isEmpty());
}

const NoFileCase kNoFileCases[] = {
    {"BareInstance",
        [](DatabaseFacadeFixture&, std::unique_ptr<TessarinDataBaseWrapper>& own) -> TessarinDataBaseWrapper& {
            own = std::make_unique<TessarinDataBaseWrapper>();
            return *own;
        }},
    {"FileThatCannotBeLoaded",
        [](DatabaseFacadeFixture& fixture, std::unique_ptr<TessarinDataBaseWrapper>&) -> TessarinDataBaseWrapper& {
            Item broken = accessRecord(1, "alpha");
            broken.bodyLengthOverride = 5000;
            OpenDatabaseWithoutFileTest::write(fixture, {broken});
            return OpenDatabaseWithoutFileTest::startOn(fixture);
        }},
    {"AfterAllUserDataWasReset",
        [](DatabaseFacadeFixture& fixture, std::unique_ptr<TessarinDataBaseWrapper>&) -> TessarinDataBaseWrapper& {
            OpenDatabaseWithoutFileTest::write(fixture, {accessRecord(1, "alpha")});
            TessarinDataBaseWrapper& facade = OpenDatabaseWithoutFileTest::startOn(fixture);
            facade.resetAllUserData(TessarinDataBaseWrapper::kResetDelete);
            return facade;
        }},
};

INSTANTIATE_TEST_SUITE_P(Facades, OpenDatabaseWithoutFileTest, ::testing::ValuesIn(kNoFileCases),
    [](const ::testing::TestParamInfo<NoFileCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
