// Two installations of one account synchronising through the stand-in service, each in a home of its own.
#include "SyncRoundTripFixture.h"

#include "support/AttachedContent.h"
#include "support/ZipArchiveBuilder.h"

#include <QFile>
#include <QImage>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace {

class SyncRoundTripTest : public SyncRoundTripFixture {
protected:
    static QImage iconOf(TessarinDataBaseWrapper& side)
    {
        const std::optional<QImage> icon = side.getCustomIcon(kPassIcon);
        return icon ? icon->convertToFormat(QImage::Format_ARGB32) : QImage();
    }
    // Marks the record at the index as changed here, as the record editor's save does: a minute after it was stored,
    // with the changes given.
    static void markChanged(TessarinDataBaseWrapper& side, qsizetype index, const QVariantMap& changes = {})
    {
        QVariantMap record = side.mItems().value(index).toMap();
        const std::optional<double> stored = side.listedRecordTimestamp(record.value(kRecordUniqueID).toUInt());
        ASSERT_TRUE(stored.has_value());
        record.insert(changes);
        record.insert(kItemIsSyncedWithCloud, 1);
        record.insert(kItemTimestamp, std::floor(*stored) + 60);
        ASSERT_EQ(side.replaceItem(record, std::uint32_t(index)), FacadeResult::Success);
    }
    static QVariantMap recordTitled(TessarinDataBaseWrapper& side, const QString& title)
    {
        return side.mItems().value(indexOfTitle(side, title)).toMap();
    }
    static int iconNumberOf(TessarinDataBaseWrapper& side, const QString& title)
    {
        return recordTitled(side, title).value(kItemIconID).toInt();
    }
    static int typeIconOf(TessarinDataBaseWrapper& side, const QString& title)
    {
        QVariantMap type;
        EXPECT_EQ(side.propertiesForType(recordTitled(side, title).value(kRecordTypeUID).toString(), &type),
            FacadeResult::Success);
        return type.value(kItemIconID).toInt();
    }
};

// What one pass sent, as far as the order is fixed: the download first; the pass's queued steps in queue order
// (the attachment and icon downloads, the upload, the attachment upload); the icon upload after the icon download;
// the sign-in, made on a thread of its own while the queue works, after the download and before the upload. Each
// script at most once.
void expectRoundTripPassOrder(const QStringList& sent, const QStringList& queued, bool iconUpload)
{
    const std::string shown = sent.join(' ').toStdString();
    QStringList inQueue = sent;
    inQueue.removeAll(QStringLiteral("login.php"));
    inQueue.removeAll(QStringLiteral("saveCustomIcon.php"));
    EXPECT_EQ(inQueue.join(QLatin1Char(' ')).toStdString(), queued.join(QLatin1Char(' ')).toStdString()) << shown;
    EXPECT_EQ(sent.count(QStringLiteral("saveCustomIcon.php")), iconUpload ? 1 : 0) << shown;
    if (iconUpload) {
        EXPECT_GT(sent.indexOf(QStringLiteral("saveCustomIcon.php")), sent.indexOf(QStringLiteral("getCustomIcon.php")))
            << shown;
    }
    const bool uploads = queued.contains(QStringLiteral("saveSyncDiff.php"));
    EXPECT_EQ(sent.count(QStringLiteral("login.php")), uploads ? 1 : 0) << shown;
    if (uploads) {
        EXPECT_LT(sent.indexOf(QStringLiteral("login.php")), sent.indexOf(QStringLiteral("saveSyncDiff.php"))) << shown;
    }
}

const QStringList kRoundTripDownloads = {"getSyncDiff.php", "getAttachment.php", "getCustomIcon.php"};
const QStringList kRoundTripDownloadsAndUpload = kRoundTripDownloads + QStringList{"saveSyncDiff.php"};
const QStringList kRoundTripWholePass = kRoundTripDownloadsAndUpload + QStringList{"saveAttachment.php"};

TEST_F(SyncRoundTripTest, ASecondInstallationOfTheAccountReceivesEverythingAndEditsTravelBack)
{
    useA();
    attachFileAndIcon();
    const QByteArray attachedOnA = attachmentOf(facade(), kAttachedTitle, QStringLiteral("a-attachment"));
    ASSERT_EQ(attachedOnA, attachmentBytes());
    archives->setIconAnswer(R"({"icon":[["10001",1]]})");
    expectRoundTripPassOrder(passOf(*manager), kRoundTripWholePass, true);
    EXPECT_EQ(storedSyncTime(), StandInSyncRows::kFirstTime);

    useB();
    expectRoundTripPassOrder(passOf(*managerB), kRoundTripDownloads, false);
    EXPECT_EQ(guiB->store().getSyncObjectForKey(CloudKeys::kLastUpdatedTimestamp, kUser).toLongLong(), rows->clock());
    EXPECT_EQ(recordsOf(guiB->wrapper()), recordsOf(gui->wrapper()));
    EXPECT_EQ(namesOf(guiB->wrapper().categories()), namesOf(gui->wrapper().categories()));
    EXPECT_EQ(namesOf(guiB->wrapper().types()), namesOf(gui->wrapper().types()));
    EXPECT_EQ(attachmentOf(guiB->wrapper(), kAttachedTitle, QStringLiteral("b-attachment")), attachedOnA);
    const QImage iconOnB = iconOf(guiB->wrapper());
    ASSERT_FALSE(iconOnB.isNull());
    EXPECT_EQ(iconOnB, iconOf(gui->wrapper()));

    // An edit on B reaches A with the next passes.
    const qsizetype edited = indexOfTitle(guiB->wrapper(), GuiFixture::recordTitles().value(1));
    ASSERT_GE(edited, 0);
    QVariantMap record = guiB->wrapper().mItems().value(edited).toMap();
    const QString title = record.value(fieldKey(0)).toString();
    record.insert(fieldKey(1), QStringLiteral("changed on B"));
    record.insert(kItemIsSyncedWithCloud, 1);
    record.insert(kItemTimestamp, record.value(kItemTimestamp).toDouble() + 60);
    ASSERT_EQ(guiB->wrapper().replaceItem(record, std::uint32_t(edited)), FacadeResult::Success);
    expectRoundTripPassOrder(passOf(*managerB), kRoundTripDownloadsAndUpload, false);
    useA();
    expectRoundTripPassOrder(passOf(*manager), kRoundTripDownloads, false);
    const qsizetype arrived = indexOfTitle(facade(), title);
    ASSERT_GE(arrived, 0);
    EXPECT_EQ(facade().mItems().value(arrived).toMap().value(fieldKey(1)), QStringLiteral("changed on B"));
    EXPECT_EQ(recordsOf(guiB->wrapper()), recordsOf(gui->wrapper()));

    // A deletion on A removes B's copy, although B changed it since.
    ASSERT_EQ(facade().removeItemAtIndex(std::uint32_t(indexOfTitle(facade(), title))), FacadeResult::Success);
    expectRoundTripPassOrder(passOf(*manager), kRoundTripDownloadsAndUpload, false);
    useB();
    const qsizetype onB = indexOfTitle(guiB->wrapper(), title);
    ASSERT_GE(onB, 0);
    QVariantMap changed = guiB->wrapper().mItems().value(onB).toMap();
    changed.insert(fieldKey(1), QStringLiteral("changed again on B"));
    changed.insert(kItemIsSyncedWithCloud, 1);
    ASSERT_EQ(guiB->wrapper().replaceItem(changed, std::uint32_t(onB)), FacadeResult::Success);
    passOf(*managerB);
    EXPECT_EQ(indexOfTitle(guiB->wrapper(), title), -1);
    useA();
    passOf(*manager);
    EXPECT_EQ(indexOfTitle(facade(), title), -1);
    EXPECT_EQ(recordsOf(guiB->wrapper()), recordsOf(gui->wrapper()));
    EXPECT_EQ(attachmentOf(facade(), kAttachedTitle, QStringLiteral("a-attachment-after")), attachedOnA);
}

// Attachments and icons saved one by one on A, each save followed by a pass that sends only its own, all reach B,
// byte for byte, with B's first download; a replaced and a removed attachment and a deleted record follow with B's
// later downloads, and the service keeps for a first download only what is still attached.
class OneByOneRoundTripTest : public SyncRoundTripTest {
protected:
    static constexpr int kAttached = 5;

    // Attaches the content to the titled record of A and saves it.
    void attachOnA(const QString& title, const QByteArray& content)
    {
        const QString path = homePath(QStringLiteral("attached-%1.bin").arg(++m_files));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        file.close();
        const qsizetype index = indexOfTitle(facade(), title);
        ASSERT_GE(index, 0);
        ASSERT_TRUE(facade().addAttachment(path, std::uint32_t(index)));
        markChanged(facade(), index);
    }
    static QByteArray contentOf(int record) { return attachedContent(2000 + 37 * record).repeated(record + 1); }
    // The record ids the service hands a first download attachments of.
    QList<quint32> keptAttachments()
    {
        const QString archive = homePath(QStringLiteral("kept-%1.zip").arg(++m_files));
        QFile file(archive);
        const QByteArray bytes = archives->kept(StandInArchives::Kind::Attachments);
        if (bytes.isEmpty())
            return {};
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        QList<quint32> ids;
        for (const QString& name : ziptest::entryNames(archive))
            if (name != QLatin1String("definition.json"))
                ids.append(name.toUInt());
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // The titles of A's records that synchronise (a local-only record stays here), in list order.
    QStringList synchronisedTitles()
    {
        QStringList titles;
        for (const QVariant& record : facade().mItems())
            if (record.toMap().value(kRecordIsLocalOnly).toInt() == 0)
                titles.append(record.toMap().value(fieldKey(0)).toString());
        return titles;
    }
    static quint32 idOf(TessarinDataBaseWrapper& side, const QString& title)
    {
        return side.mItems().value(indexOfTitle(side, title)).toMap().value(kRecordUniqueID).toUInt();
    }

private:
    int m_files = 0;
};

TEST_F(OneByOneRoundTripTest, EveryAttachmentAndIconReachesTheOtherInstallationAndFollowsItsChanges)
{
    useA();
    const QStringList titles = synchronisedTitles();
    ASSERT_GE(titles.size(), kAttached);
    archives->setIconAnswer(std::nullopt);
    passOf(*manager);
    for (int record = 0; record < kAttached; ++record) {
        attachOnA(titles[record], contentOf(record));
        addWaitingIcon(facade(), kPassIcon + record, QColor(40 * record, 200 - 30 * record, 90));
        expectRoundTripPassOrder(passOf(*manager), kRoundTripWholePass, true);
    }

    useB();
    passOf(*managerB);
    for (int record = 0; record < kAttached; ++record) {
        EXPECT_EQ(attachmentOf(guiB->wrapper(), titles[record], QStringLiteral("b-%1").arg(record)), contentOf(record))
            << titles[record].toStdString();
        const std::optional<QImage> onA = facade().getCustomIcon(kPassIcon + record);
        const std::optional<QImage> onB = guiB->wrapper().getCustomIcon(kPassIcon + record);
        ASSERT_TRUE(onA && onB) << kPassIcon + record;
        EXPECT_EQ(onB->convertToFormat(QImage::Format_ARGB32), onA->convertToFormat(QImage::Format_ARGB32));
    }

    // A replaces the attachment it sent last: its next download hands that one back, which must not undo the change.
    useA();
    const QString last = titles[kAttached - 1];
    const QByteArray replacement = attachedContent(777);
    attachOnA(last, replacement);
    passOf(*manager);
    EXPECT_EQ(attachmentOf(facade(), last, QStringLiteral("a-replaced")), replacement);
    useB();
    passOf(*managerB);
    EXPECT_EQ(attachmentOf(guiB->wrapper(), last, QStringLiteral("b-replaced")), replacement);

    // A removes it, replaces another and deletes a record; the replacement it sent comes back once more.
    useA();
    const QString other = titles[kAttached - 2];
    const QString deleted = titles[0];
    const QByteArray otherReplacement = attachedContent(1501);
    const qsizetype lastAt = indexOfTitle(facade(), last);
    ASSERT_TRUE(facade().removeAttachment(std::uint32_t(lastAt)));
    markChanged(facade(), lastAt);
    attachOnA(other, otherReplacement);
    const quint32 deletedID = idOf(facade(), deleted);
    ASSERT_EQ(facade().removeItemAtIndex(std::uint32_t(indexOfTitle(facade(), deleted))), FacadeResult::Success);
    passOf(*manager);
    EXPECT_EQ(attachmentOf(facade(), last, QStringLiteral("a-removed")), QByteArray());
    EXPECT_EQ(attachmentOf(facade(), other, QStringLiteral("a-other")), otherReplacement);

    useB();
    passOf(*managerB);
    EXPECT_EQ(attachmentOf(guiB->wrapper(), last, QStringLiteral("b-removed")), QByteArray());
    EXPECT_EQ(attachmentOf(guiB->wrapper(), other, QStringLiteral("b-other")), otherReplacement);
    EXPECT_EQ(indexOfTitle(guiB->wrapper(), deleted), -1);
    for (int record = 1; record < kAttached - 2; ++record)
        EXPECT_EQ(
            attachmentOf(guiB->wrapper(), titles[record], QStringLiteral("b-after-%1").arg(record)), contentOf(record))
            << titles[record].toStdString();
    EXPECT_EQ(recordsOf(guiB->wrapper()), recordsOf(gui->wrapper()));

    // What a first download gets: every attachment still attached, none of the removed one or the deleted record.
    QList<quint32> attached;
    for (int record = 1; record < kAttached - 1; ++record)
        attached.append(idOf(facade(), titles[record]));
    std::sort(attached.begin(), attached.end());
    const QList<quint32> kept = keptAttachments();
    EXPECT_EQ(kept, attached);
    EXPECT_FALSE(kept.contains(deletedID));
}

// A custom icon chosen for a record on A (and saved, as the record editor saves it) is the icon B shows for that
// record after its next download, whether or not the record has labels of its own; an edit on B keeps it, going back
// to the type's icon on A reaches B as well, and B shows the icon chosen again after it starts anew.
class RecordIconRoundTripTest : public SyncRoundTripTest, public ::testing::WithParamInterface<const char*> {
protected:
    // Saves the record of the title on A with the icon, and lets A and then B synchronise.
    void chooseOnA(const QString& title, int icon)
    {
        useA();
        markChanged(facade(), indexOfTitle(facade(), title), {{kItemIconID, icon}});
        passOf(*manager);
        EXPECT_EQ(iconNumberOf(facade(), title), icon);
        useB();
        passOf(*managerB);
    }
};

TEST_P(RecordIconRoundTripTest, TheOtherInstallationShowsTheIconChosen)
{
    const QString title = QString::fromUtf8(GetParam());
    useA();
    passOf(*manager);
    addWaitingIcon(facade(), kPassIcon, QColor(30, 120, 210));
    const QImage chosen = iconOf(facade());
    ASSERT_FALSE(chosen.isNull());
    useB();
    passOf(*managerB);
    ASSERT_GE(indexOfTitle(guiB->wrapper(), title), 0);
    const int typeIcon = typeIconOf(guiB->wrapper(), title);
    ASSERT_NE(typeIcon, kPassIcon);

    chooseOnA(title, kPassIcon);
    EXPECT_EQ(iconNumberOf(guiB->wrapper(), title), kPassIcon);
    EXPECT_EQ(iconOf(guiB->wrapper()), chosen);
    EXPECT_EQ(recordsOf(guiB->wrapper()), recordsOf(gui->wrapper()));

    // B changes the record's note; the icon stays with it on both sides.
    markChanged(guiB->wrapper(), indexOfTitle(guiB->wrapper(), title), {{kRecordNote, QStringLiteral("noted on B")}});
    passOf(*managerB);
    useA();
    passOf(*manager);
    EXPECT_EQ(recordTitled(facade(), title).value(kRecordNote), QStringLiteral("noted on B"));
    EXPECT_EQ(iconNumberOf(facade(), title), kPassIcon);
    EXPECT_EQ(iconNumberOf(guiB->wrapper(), title), kPassIcon);
    EXPECT_EQ(recordsOf(guiB->wrapper()), recordsOf(gui->wrapper()));

    chooseOnA(title, typeIcon);
    EXPECT_EQ(iconNumberOf(guiB->wrapper(), title), typeIcon);

    chooseOnA(title, kPassIcon);
    guiB->restart();
    useB();
    EXPECT_EQ(iconNumberOf(guiB->wrapper(), title), kPassIcon);
    EXPECT_EQ(iconOf(guiB->wrapper()), chosen);
    EXPECT_EQ(recordsOf(guiB->wrapper()), recordsOf(gui->wrapper()));
}

INSTANTIATE_TEST_SUITE_P(Records, RecordIconRoundTripTest, ::testing::Values("Mail account", "Home insurance"));

// Every length from empty to past two blocks, attached on A, reaches B through the service: B hands back the bytes
// attached (odd lengths end in zero bytes of their own) and shows their size.
class AttachmentLengthRoundTripTest : public SyncRoundTripTest, public ::testing::WithParamInterface<int> { };

TEST_P(AttachmentLengthRoundTripTest, TheOtherInstallationHandsBackTheBytesAttached)
{
    const int size = GetParam();
    const QByteArray content = attachedContent(size);
    useA();
    const QString path = homePath(QStringLiteral("sized.bin"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    file.close();
    const qsizetype index = indexOfTitle(facade(), kAttachedTitle);
    ASSERT_GE(index, 0);
    ASSERT_TRUE(facade().addAttachment(path, std::uint32_t(index)));
    ASSERT_EQ(facade().saveToDataBase(), FacadeResult::Success);
    passOf(*manager);

    useB();
    passOf(*managerB);
    EXPECT_EQ(attachmentOf(guiB->wrapper(), kAttachedTitle, QStringLiteral("b-attachment")), content);
    const qsizetype onB = indexOfTitle(guiB->wrapper(), kAttachedTitle);
    ASSERT_GE(onB, 0);
    EXPECT_EQ(guiB->wrapper().mItems().value(onB).toMap().value(kKeyAttachment).toMap().value(kAttachmentSize),
        attachedSizeText(size));
}

INSTANTIATE_TEST_SUITE_P(Sizes, AttachmentLengthRoundTripTest, ::testing::Range(0, 18));

} // namespace
