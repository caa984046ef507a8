// Two installations of one account synchronising through the stand-in service, each in a home of its own.
#include "SyncRoundTripFixture.h"

#include "support/AttachedContent.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

class SyncRoundTripTest : public SyncRoundTripFixture {
protected:
    static QImage iconOf(TessarinDataBaseWrapper& side)
    {
        const std::optional<QImage> icon = side.getCustomIcon(kPassIcon);
        return icon ? icon->convertToFormat(QImage::Format_ARGB32) : QImage();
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
