// The device peer run as a person runs it, each command its own process on one state folder: adds started at once
// each keep their record and their own attachment file, and nothing stored before is written over.
#include "device-peer/PeerDatabase.h"
#include "facade/AttachmentFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct PeerRun {
    int status = -1;
    QString output;
};

std::unique_ptr<QProcess> startPeer(const QString& state, const QStringList& arguments)
{
    auto peer = std::make_unique<QProcess>();
    peer->setProcessChannelMode(QProcess::MergedChannels);
    peer->start(QStringLiteral(TD_DEVICE_PEER_PATH), QStringList{QStringLiteral("--state"), state} + arguments);
    return peer;
}

PeerRun finish(QProcess& peer)
{
    PeerRun run;
    if (!peer.waitForFinished(60'000))
        return run;
    run.output = QString::fromUtf8(peer.readAll());
    run.status = peer.exitStatus() == QProcess::NormalExit ? peer.exitCode() : -1;
    return run;
}

class DevicePeerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_work.isValid()); }

    QString state() const { return m_work.filePath(QStringLiteral("state")); }

    // A plain file of its own bytes to attach.
    QString plainFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_work.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    }

    // The arguments of an add of a record with the title, with the file attached when one is named.
    static QStringList addOf(const QString& title, const QString& attachment = QString())
    {
        QStringList arguments{QStringLiteral("add"), QStringLiteral("--title"), title, QStringLiteral("--user"),
            QStringLiteral("pat"), QStringLiteral("--password"), QStringLiteral("pw ") + title};
        if (!attachment.isEmpty())
            arguments << QStringLiteral("--attachment") << attachment;
        return arguments;
    }

    // Runs the adds at once and waits for them all.
    std::vector<PeerRun> addAtOnce(const std::vector<QStringList>& adds)
    {
        std::vector<std::unique_ptr<QProcess>> peers;
        for (const QStringList& add : adds)
            peers.push_back(startPeer(state(), add));
        std::vector<PeerRun> runs;
        for (const auto& peer : peers)
            runs.push_back(finish(*peer));
        return runs;
    }

    QTemporaryDir m_work;
};

struct AtOnceCase {
    const char* name;
    bool withAttachments;
};

class DevicePeerAtOnceTest : public DevicePeerTest, public ::testing::WithParamInterface<AtOnceCase> { };

TEST_P(DevicePeerAtOnceTest, AddsStartedTogetherEachKeepTheirRecordAndFile)
{
    // Record ids count seconds: several adds at once share a second, as two typed one after the other often do.
    const QStringList titles{QStringLiteral("Ferry pass"), QStringLiteral("Boat card"), QStringLiteral("Bus ticket")};
    std::vector<QStringList> adds;
    for (const QString& title : titles) {
        const QString file = GetParam().withAttachments
            ? plainFile(title + QStringLiteral(".bin"), (QStringLiteral("bytes of ") + title).toUtf8())
            : QString();
        adds.push_back(addOf(title, file));
    }
    for (const PeerRun& run : addAtOnce(adds))
        ASSERT_EQ(run.status, 0) << run.output.toStdString();

    const PeerRun listed = finish(*startPeer(state(), {QStringLiteral("list")}));
    ASSERT_EQ(listed.status, 0) << listed.output.toStdString();
    EXPECT_TRUE(listed.output.contains(QStringLiteral("The peer holds 3 record(s)"))) << listed.output.toStdString();
    PeerDatabase database(state());
    const auto records = database.records();
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), titles.size());
    for (const PeerDatabase::Record& record : *records) {
        EXPECT_TRUE(titles.contains(record.title)) << record.title.toStdString();
        EXPECT_EQ(record.password, QStringLiteral("pw ") + record.title);
        if (!GetParam().withAttachments) {
            EXPECT_TRUE(record.attachment.isEmpty());
            continue;
        }
        EXPECT_EQ(record.attachment, record.title + QStringLiteral(".bin"));
        const std::optional<QByteArray> content = database.attachmentContent(record.title);
        ASSERT_TRUE(content) << record.title.toStdString();
        // Deciphered with the zero fill of its last block.
        const QByteArray expected = (QStringLiteral("bytes of ") + record.title).toUtf8();
        EXPECT_EQ(content->left(expected.size()), expected) << record.title.toStdString();
        EXPECT_EQ(content->mid(expected.size()), QByteArray(content->size() - expected.size(), '\0'));
    }
    const auto files = database.attachmentFiles();
    ASSERT_TRUE(files);
    EXPECT_EQ(files->size(), GetParam().withAttachments ? titles.size() : 0);
}

const AtOnceCase kAtOnceCases[] = {
    {"WithoutAttachments", false},
    {"WithAttachments", true},
};

INSTANTIATE_TEST_SUITE_P(Adds, DevicePeerAtOnceTest, ::testing::ValuesIn(kAtOnceCases),
    [](const ::testing::TestParamInfo<AtOnceCase>& info) { return std::string(info.param.name); });

TEST_F(DevicePeerTest, AnAddNeverWritesOverAFileAlreadyInTheAttachmentFolder)
{
    // Files named by the ids the next adds would draw (seconds from now on) are there already: each stays as it
    // was, and the new records take ids of their own.
    constexpr qint64 kSecondsTo2001 = 978307200;
    const auto now = std::uint32_t(QDateTime::currentSecsSinceEpoch() - kSecondsTo2001);
    const QDir files(QDir(state()).filePath(AttachmentFiles::kFolderName));
    ASSERT_TRUE(files.mkpath(QStringLiteral(".")));
    const QByteArray kept("a file that is not the peer's to replace");
    for (std::uint32_t id = now; id < now + 60; ++id) {
        QFile file(files.filePath(AttachmentFiles::fileName(id)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(kept) == kept.size());
    }
    const QString attached = plainFile(QStringLiteral("a.bin"), QByteArray("the attachment"));
    for (const PeerRun& run :
        addAtOnce({addOf(QStringLiteral("Ferry pass"), attached), addOf(QStringLiteral("Boat card"), attached)}))
        ASSERT_EQ(run.status, 0) << run.output.toStdString();

    for (std::uint32_t id = now; id < now + 60; ++id) {
        QFile file(files.filePath(AttachmentFiles::fileName(id)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), kept) << id;
    }
    PeerDatabase database(state());
    for (const QString& title : {QStringLiteral("Ferry pass"), QStringLiteral("Boat card")}) {
        const std::optional<QByteArray> content = database.attachmentContent(title);
        ASSERT_TRUE(content) << title.toStdString();
        EXPECT_TRUE(content->startsWith("the attachment")) << title.toStdString();
    }
}

TEST_F(DevicePeerTest, AnAddThatCannotReadItsFileRefusesAndStoresNothing)
{
    ASSERT_EQ(finish(*startPeer(state(), addOf(QStringLiteral("Ferry pass")))).status, 0);
    const PeerRun refused =
        finish(*startPeer(state(), addOf(QStringLiteral("Boat card"), m_work.filePath(QStringLiteral("none.bin")))));
    EXPECT_NE(refused.status, 0);
    EXPECT_TRUE(refused.output.contains(QStringLiteral("cannot read"))) << refused.output.toStdString();
    PeerDatabase database(state());
    const auto records = database.records();
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 1);
    EXPECT_EQ(records->first().title, QStringLiteral("Ferry pass"));
}

} // namespace
