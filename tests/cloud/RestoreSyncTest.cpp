// Back Up and Restore on an installation that synchronises, with a second installation of the account: the restored
// records are the same records to the account and to the other installation.
#include "SyncRoundTripFixture.h"

#include "cloud/CloudCells.h"
#include "exchange/FacadeExchange.h"
#include "exchange/UnpackedQRFArchive.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace {

class RestoreSyncTest : public SyncRoundTripFixture {
protected:
    static inline const QString kBackupPassword = QStringLiteral("Backup pass 7");
    // The record cells of a row the service keeps: its UID and its deleted flag.
    static constexpr qsizetype kRowUIDCell = 0;
    static constexpr qsizetype kRowDeletedCell = 18;

    // Back Up of every record of the side into the home.
    QString backUp(TessarinDataBaseWrapper& side)
    {
        const QString archive = homePath(QStringLiteral("backup-%1.zip").arg(++m_backups));
        EXPECT_EQ(FacadeExchange(side).exportBackupArchive(archive, kBackupPassword, FacadeExchange::kQRFArchiveToo),
            FacadeExchange::kSuccess);
        return archive;
    }
    // Restore of the archive Back Up wrote, as File › Restore… unpacks and restores it.
    static void restore(TessarinDataBaseWrapper& side, const QString& archive)
    {
        const UnpackedQRFArchive unpacked(archive);
        ASSERT_EQ(unpacked.result(), ZipArchive::Result::Ok);
        const QString file =
            QDir(unpacked.qrfFolder()).filePath(QFileInfo(archive).completeBaseName() + QStringLiteral(".qrf"));
        ASSERT_EQ(FacadeExchange(side).restoreQRFFile(file, kBackupPassword), FacadeExchange::kSuccess);
    }
    // "Field 1" of every record that synchronises, sorted, one a line: a record held twice shows twice.
    static std::string titlesOf(TessarinDataBaseWrapper& side)
    {
        QStringList titles;
        for (const QVariant& record : side.mItems())
            if (record.toMap().value(kRecordIsLocalOnly).toInt() == 0)
                titles.append(record.toMap().value(fieldKey(0)).toString());
        return sortedLines(titles);
    }
    static std::string sortedLines(QStringList lines)
    {
        lines.sort();
        return lines.join(QLatin1Char('\n')).toStdString();
    }
    // The UIDs of the records the account holds live, sorted.
    std::string liveRowUIDs() const
    {
        QStringList uids;
        for (const QJsonArray& row : rows->records())
            if (!CloudCells::readFlag(row.at(kRowDeletedCell).toString()))
                uids.append(CloudCells::readPlain(row.at(kRowUIDCell).toString()));
        return sortedLines(uids);
    }
    // Whether any row the account keeps, live or deleted, is the record's.
    bool accountHolds(const QString& uid, quint32 id) const
    {
        const QMap<qint64, QJsonArray> kept = rows->records();
        return kept.contains(id) || std::any_of(kept.cbegin(), kept.cend(), [&uid](const QJsonArray& row) {
            return CloudCells::readPlain(row.at(kRowUIDCell).toString()) == uid;
        });
    }
    static std::string uidsOf(TessarinDataBaseWrapper& side)
    {
        QStringList uids;
        for (const QVariant& record : side.mItems())
            if (record.toMap().value(kRecordIsLocalOnly).toInt() == 0)
                uids.append(record.toMap().value(kItemUID).toString());
        return sortedLines(uids);
    }
    static void removeTitled(TessarinDataBaseWrapper& side, const QString& title)
    {
        const qsizetype index = indexOfTitle(side, title);
        ASSERT_GE(index, 0) << title.toStdString();
        ASSERT_EQ(side.removeItemAtIndexFromDatabase(std::uint32_t(index)), FacadeResult::Success);
    }

private:
    int m_backups = 0;
};

TEST_F(RestoreSyncTest, RestoreThenSyncLeavesEveryRecordOnceOnBothInstallationsAndDeletionsStillTravel)
{
    useA();
    passOf(*manager);
    useB();
    passOf(*managerB);
    const std::string titles = titlesOf(facade());
    ASSERT_EQ(titlesOf(guiB->wrapper()), titles);

    // A backs up, then deletes a record and syncs; B adds one meanwhile.
    useA();
    const QString deleted = QStringLiteral("Car insurance");
    const QString archive = backUp(facade());
    removeTitled(facade(), deleted);
    passOf(*manager);
    useB();
    QVariantMap added = guiB->storedRecord(QStringLiteral("Travel cover"));
    for (const QString& key : {kItemUID, kRecordUniqueID, kRecordPalmUID})
        added.remove(key);
    added.insert(fieldKey(0), QStringLiteral("Added on B"));
    ASSERT_EQ(guiB->wrapper().addNewItem(added), FacadeResult::Success);
    passOf(*managerB);
    ASSERT_EQ(titlesOf(guiB->wrapper()).find(deleted.toStdString()), std::string::npos);

    // A has B's record, and then restores the backup, which lacks it, and syncs; then B.
    useA();
    passOf(*manager);
    ASSERT_NE(titlesOf(facade()).find("Added on B"), std::string::npos);
    restore(facade(), archive);
    passOf(*manager);
    useB();
    passOf(*managerB);
    useA();
    passOf(*manager);

    QStringList expected = QString::fromStdString(titles).split(QLatin1Char('\n'));
    expected.append(QStringLiteral("Added on B"));
    EXPECT_EQ(titlesOf(facade()), sortedLines(expected));
    EXPECT_EQ(titlesOf(guiB->wrapper()), sortedLines(expected));
    EXPECT_EQ(recordsOf(facade()), recordsOf(guiB->wrapper()));
    EXPECT_EQ(uidsOf(facade()), uidsOf(guiB->wrapper()));
    EXPECT_EQ(liveRowUIDs(), uidsOf(facade()));

    // A deletion on B reaches A, and nothing brings the record back.
    useB();
    const QString second = QStringLiteral("Mail account");
    removeTitled(guiB->wrapper(), second);
    passOf(*managerB);
    useA();
    passOf(*manager);
    useB();
    passOf(*managerB);
    expected.removeOne(second);
    EXPECT_EQ(titlesOf(facade()), sortedLines(expected));
    EXPECT_EQ(titlesOf(guiB->wrapper()), sortedLines(expected));
    EXPECT_EQ(liveRowUIDs(), uidsOf(facade()));
}

TEST_F(RestoreSyncTest, ALocalOnlyRecordStaysLocalOnlyAndNeverReachesTheAccount)
{
    useA();
    const QString title = QStringLiteral("Office wiki");
    const QVariantMap before = gui->storedRecord(title);
    ASSERT_EQ(before.value(kRecordIsLocalOnly).toInt(), 1);
    const QString uid = before.value(kItemUID).toString();
    const quint32 id = before.value(kRecordUniqueID).toUInt();
    passOf(*manager);
    ASSERT_FALSE(accountHolds(uid, id));

    const QString archive = backUp(facade());
    restore(facade(), archive);
    const QVariantMap restored = gui->storedRecord(title);
    EXPECT_EQ(restored.value(kRecordIsLocalOnly).toInt(), 1);
    EXPECT_EQ(restored.value(kItemUID).toString(), uid);
    passOf(*manager);
    passOf(*manager);
    EXPECT_FALSE(accountHolds(uid, id));
    EXPECT_EQ(gui->storedRecord(title).value(kRecordIsLocalOnly).toInt(), 1);

    useB();
    passOf(*managerB);
    EXPECT_TRUE(guiB->storedRecord(title).isEmpty());
}

TEST_F(RestoreSyncTest, ARecordKeepsItsOwnIconThroughBackUpAndRestore)
{
    useA();
    addWaitingIcon(facade(), kPassIcon, QColor(20, 120, 60));
    const QString title = QStringLiteral("Bank portal");
    QVariantMap record = gui->storedRecord(title);
    record.insert(kItemIconID, kPassIcon);
    ASSERT_EQ(facade().replaceItem(record, std::uint32_t(indexOfTitle(facade(), title))), FacadeResult::Success);
    const QImage icon = facade().getCustomIcon(kPassIcon)->convertToFormat(QImage::Format_ARGB32);
    const QString archive = backUp(facade());

    // The icon file is gone too, as on a new computer.
    ASSERT_TRUE(QFile::remove(QDir(facade().iconsFolder()).filePath(QStringLiteral("%1.png").arg(kPassIcon))));
    restore(facade(), archive);
    EXPECT_EQ(gui->storedRecord(title).value(kItemIconID).toInt(), kPassIcon);
    const std::optional<QImage> back = facade().getCustomIcon(kPassIcon);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->convertToFormat(QImage::Format_ARGB32), icon);
}

} // namespace
