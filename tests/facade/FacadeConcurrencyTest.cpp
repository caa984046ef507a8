#include "DatabaseFacadeFixture.h"

#include <QSet>

#include <atomic>
#include <thread>
#include <vector>

namespace {

class FacadeConcurrencyTest : public DatabaseFacadeFixture { };

// What each record shows: its id and the two fields the threads write.
QSet<QString> contents(const QVariantList& items)
{
    QSet<QString> result;
    for (const QVariant& entry : items) {
        const QVariantMap record = entry.toMap();
        result.insert(QStringLiteral("%1|%2|%3")
                          .arg(record.value(kItemUID).toString(), record.value(fieldKey(0)).toString(),
                              record.value(fieldKey(1)).toString()));
    }
    return result;
}

TEST_F(FacadeConcurrencyTest, EightThreadsAddReplaceReadAndSaveAtOnce)
{
    constexpr int kRounds = 40;
    TessarinDataBaseWrapper& facade = start();
    ASSERT_GE(Access::addRecord(facade, recordDictionary({"seed", "v"})), 0);

    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int adder = 0; adder < 2; ++adder) {
        threads.emplace_back([&, adder] {
            for (int round = 0; round < kRounds; ++round) {
                if (Access::addRecord(facade, recordDictionary({QStringLiteral("a%1-%2").arg(adder).arg(round), "v"}))
                    < 0)
                    ++failures;
            }
        });
    }
    for (int replacer = 0; replacer < 2; ++replacer) {
        threads.emplace_back([&, replacer] {
            for (int round = 0; round < kRounds; ++round) {
                // Records are only added meanwhile, so an index read from a copy stays valid.
                const QVariantList items = facade.mItems();
                const qsizetype index = (round * 7 + replacer) % items.size();
                QVariantMap record = items.at(index).toMap();
                record.insert(fieldKey(1), QStringLiteral("r%1-%2").arg(replacer).arg(round));
                if (facade.replaceItem(record, std::uint32_t(index)) != FacadeResult::Success)
                    ++failures;
            }
        });
    }
    for (int reader = 0; reader < 2; ++reader) {
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round) {
                for (const QVariant& entry : facade.mItems()) {
                    if (entry.toMap().value(kItemUID).toString().size() != 16)
                        ++failures;
                }
                facade.readAllEditedRecordsFromDB();
                facade.getLastTimestamp();
            }
        });
    }
    for (int saver = 0; saver < 2; ++saver) {
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round) {
                if (facade.saveToDataBase() != FacadeResult::Success)
                    ++failures;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(failures, 0);
    const QVariantList left = facade.mItems();
    EXPECT_EQ(left.size(), 1 + 2 * kRounds);
    EXPECT_EQ(Access::positions(facade).size(), std::size_t(left.size()));
    ASSERT_EQ(facade.saveToDataBase(), FacadeResult::Success);

    TessarinDataBaseWrapper& reloaded = start();
    EXPECT_EQ(contents(Access::items(reloaded)), contents(left));
}

} // namespace
