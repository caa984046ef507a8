// Passes while the GUI thread adds, edits and deletes records. cloud_tests also runs under ThreadSanitizer, which
// checks here that the pass's threads (the queue's worker applying the download, the thread that builds and signs in
// for the upload, the network thread) and the GUI thread share the facade only through its lock.
#include "SyncRoundTripFixture.h"

#include <QDeadlineTimer>
#include <QThread>

#include <map>
#include <set>

#include <gtest/gtest.h>

namespace {

class SyncPassEditsTest : public SyncRoundTripFixture {
protected:
    // A new record of A, flagged for upload as every new record is.
    void addRecord(const QString& title)
    {
        QVariantMap record{{kRecordTypeUID, GuiFixture::kWebLoginsUID}, {kRecordCategoryUID, GuiFixture::kBusinessUID},
            {kRecordNote, QStringLiteral("Note of %1").arg(title)}};
        for (int i = 0; i < kFieldCount; ++i)
            record.insert(fieldKey(i), QString());
        record.insert(fieldKey(0), title);
        record.insert(fieldKey(1), QStringLiteral("added"));
        ASSERT_EQ(facade().addNewItem(record), FacadeResult::Success);
    }
    // Changes "Field 2" of A's titled record, as the record editor does.
    void editRecord(const QString& title, const QString& value)
    {
        const qsizetype index = indexOfTitle(facade(), title);
        ASSERT_GE(index, 0) << title.toStdString();
        QVariantMap record;
        ASSERT_EQ(facade().propertiesofItem(std::uint32_t(index), &record), FacadeResult::Success);
        record.insert(fieldKey(1), value);
        record.insert(kItemIsSyncedWithCloud, 1);
        ASSERT_EQ(facade().replaceItem(record, std::uint32_t(index)), FacadeResult::Success);
    }
    // Whether the stand-in got more than `count` requests for the script within a short limit.
    bool sentMoreThan(const QString& script, qsizetype count)
    {
        const QDeadlineTimer limit(10000);
        while (scripts().count(script) <= count) {
            if (limit.hasExpired())
                return false;
            QThread::yieldCurrentThread();
        }
        return true;
    }
    void removeRecord(const QString& title)
    {
        const qsizetype index = indexOfTitle(facade(), title);
        ASSERT_GE(index, 0) << title.toStdString();
        ASSERT_EQ(facade().removeItemAtIndex(std::uint32_t(index)), FacadeResult::Success);
    }
};

// Each round starts a pass with one edit waiting (so the pass applies a download, builds an upload and has it
// acknowledged) and, while the pass runs, the GUI thread adds a record, edits two and deletes one it added a round
// before. No edit is lost: after one more pass on each side both installations hold the same records, each with its
// last value.
TEST_F(SyncPassEditsTest, EditsMadeWhileAPassRunsReachTheOtherInstallation)
{
    constexpr int kRounds = 4;
    useA();
    passOf(*manager);
    useB();
    passOf(*managerB);
    useA();

    const QStringList titles = GuiFixture::recordTitles();
    const QStringList edited = {titles.at(0), titles.at(1), titles.at(3)};
    std::map<QString, QString> lastValues;
    std::set<QString> added;
    for (int round = 0; round < kRounds; ++round) {
        const QString before = QStringLiteral("before pass %1").arg(round);
        editRecord(edited.at(round % edited.size()), before);
        lastValues[edited.at(round % edited.size())] = before;

        const qsizetype uploads = scripts().count(QStringLiteral("saveSyncDiff.php"));
        manager->downloadSyncData();
        clock.advance(300);
        // The download is queued now; what follows runs while the pass works on the other threads.
        const QString title = QStringLiteral("Added in round %1").arg(round);
        addRecord(title);
        added.insert(title);
        lastValues[title] = QStringLiteral("added");
        for (int step = 1; step <= 2; ++step) {
            // The second edit comes once the upload went out, so it meets the acknowledgement of the first.
            if (step == 2) {
                EXPECT_TRUE(sentMoreThan(QStringLiteral("saveSyncDiff.php"), uploads));
            }
            const QString record = edited.at((round + step) % edited.size());
            lastValues[record] = QStringLiteral("round %1 edit %2").arg(round).arg(step);
            editRecord(record, lastValues[record]);
        }
        if (round > 0) {
            const QString earlier = QStringLiteral("Added in round %1").arg(round - 1);
            removeRecord(earlier);
            added.erase(earlier);
            lastValues.erase(earlier);
        }
        settleSide(*manager);
        clock.advance(200);
    }
    passOf(*manager);
    useB();
    passOf(*managerB);

    EXPECT_EQ(recordsOf(guiB->wrapper()), recordsOf(gui->wrapper()));
    for (const auto& [title, value] : lastValues) {
        for (TessarinDataBaseWrapper* side : {&gui->wrapper(), &guiB->wrapper()}) {
            const qsizetype index = indexOfTitle(*side, title);
            ASSERT_GE(index, 0) << title.toStdString();
            EXPECT_EQ(side->mItems().value(index).toMap().value(fieldKey(1)).toString(), value) << title.toStdString();
        }
    }
    EXPECT_EQ(indexOfTitle(guiB->wrapper(), QStringLiteral("Added in round %1").arg(kRounds - 2)), -1);
    EXPECT_EQ(added.size(), 1u);
}

} // namespace
