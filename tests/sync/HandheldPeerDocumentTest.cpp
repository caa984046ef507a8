// The device peer's handheld file both ways against the application's reader and writer: what the peer sends is
// checked and read by the application as a handheld's file, and what the application sends back is read by the
// peer under the sync password.
#include "sync/HandheldFixture.h"

#include "device-peer/HandheldDocument.h"
#include "sync/TSNBlackBerryXMLParser.h"

#include <QXmlStreamReader>

namespace {

// One category, one type and one record with an attachment, a modification date and a value past one cipher block.
QVariantMap peerDocumentContent()
{
    QVariantMap type{{kItemUID, QStringLiteral("B2B2B2B2B2B2B2B2")}, {kItemName, QStringLiteral("Web Logins")},
        {kItemIconID, 7}, {kItemTimestamp, 200.25}};
    for (int i = 0; i < kFieldCount; ++i)
        type.insert(
            fieldKey(i), QVariantMap{{kFieldName, QStringLiteral("Label %1").arg(i + 1)}, {kFieldMask, i == 2}});
    QVariantMap record{{kRecordUniqueID, qint64(42)}, {kRecordPalmUID, qint64(0)},
        {kRecordCategoryUID, QStringLiteral("A1A1A1A1A1A1A1A1")}, {kRecordTypeUID, QStringLiteral("B2B2B2B2B2B2B2B2")},
        {kRecordNote, QStringLiteral("Gate code 4471, ask for the purser")}, {kItemTimestamp, 300.75},
        {kKeyAttachment,
            QVariantMap{{kAttachmentName, QStringLiteral("2a.tfa")}, {kAttachmentPasskey, QStringLiteral("k9")}}}};
    for (int i = 0; i < kFieldCount - 1; ++i)
        record.insert(fieldKey(i), QString());
    record.insert(fieldKey(0), QStringLiteral("Ferry pass"));
    record.insert(fieldKey(1), QStringLiteral("deckhand"));
    record.insert(fieldKey(2), QStringLiteral("Gangway-5 é"));
    record.insert(fieldKey(kFieldCount - 1), QStringLiteral("2012-05-06 13:45:00 +0200"));
    return {{kSyncCategories,
                QVariantList{QVariantMap{{kItemUID, QStringLiteral("A1A1A1A1A1A1A1A1")},
                    {kItemName, QStringLiteral("Travel")}, {kItemTimestamp, 100.5}}}},
        {kSyncTypes, QVariantList{type}}, {kSyncRecords, QVariantList{record}}};
}

// What both sides must carry over: the texts and numbers of each item, without the flags and links a reader adds.
QVariantMap peerDocumentCarried(const QVariantMap& content)
{
    QVariantMap carried;
    const std::pair<QString, QStringList> kept[] = {
        {kSyncCategories, {kItemUID, kItemName, kItemTimestamp}},
        {kSyncTypes, {kItemUID, kItemName, kItemIconID, kItemTimestamp}},
        {kSyncRecords,
            {kRecordUniqueID, kRecordCategoryUID, kRecordTypeUID, kRecordNote, kItemTimestamp, kKeyAttachment}},
    };
    for (const auto& [list, keys] : kept) {
        QVariantList items;
        for (const QVariant& item : content.value(list).toList()) {
            const QVariantMap map = item.toMap();
            QVariantMap out;
            for (const QString& key : keys)
                out.insert(key, map.value(key));
            for (int i = 0; i < kFieldCount; ++i) {
                if (map.contains(fieldKey(i)))
                    out.insert(fieldKey(i), map.value(fieldKey(i)));
            }
            items.append(out);
        }
        carried.insert(list, items);
    }
    return carried;
}

// The first element under the root, with its attributes.
QXmlStreamAttributes firstItemAttributes(const QByteArray& document, QString& name)
{
    QXmlStreamReader reader(document);
    int depth = 0;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (++depth == 2) {
            name = reader.name().toString();
            return reader.attributes();
        }
    }
    return {};
}

class HandheldPeerDocumentTest : public HandheldFixture, public ::testing::WithParamInterface<QString> { };

// The application checks the peer's password by DBInfo, which stands first, and reads every value the peer sent;
// with a password no value stands in the file as plain text.
TEST_P(HandheldPeerDocumentTest, TheApplicationChecksAndReadsWhatThePeerSends)
{
    const QString password = GetParam();
    m_hooks.masterPassword = password;
    QString error;
    const QByteArray sent = devicepeer::handheld::documentToSend(
        peerDocumentContent(), {password, QStringLiteral("deck"), QStringLiteral("d-1"), defaultUser()}, error);
    ASSERT_FALSE(sent.isEmpty()) << error.toStdString();

    QString first;
    const QXmlStreamAttributes info = firstItemAttributes(sent, first);
    EXPECT_EQ(first, QStringLiteral("DBInfo"));
    EXPECT_EQ(info.value(QStringLiteral("UserMailID")).toString(), defaultUser());
    EXPECT_EQ(info.value(QStringLiteral("PasswordCrib")).isEmpty(), password.isEmpty());
    for (const char* plain : {"Ferry pass", "Gangway-5", "purser", "2a.tfa", "Travel", "Label 3"})
        EXPECT_EQ(sent.contains(plain), password.isEmpty()) << plain;

    TSNBlackBerryXMLParser reader;
    const std::optional<QVariantMap> read = reader.parseDocument(sent);
    ASSERT_TRUE(read) << reader.errorString().toStdString();
    EXPECT_TRUE(reader.passwordInfo().value(QStringLiteral("isSyncPasswordValid")).toBool());
    EXPECT_EQ(facade().mBlackBerryUserName(), defaultUser());
    EXPECT_TRUE(deepEqual(peerDocumentCarried(*read), peerDocumentCarried(peerDocumentContent())));
    EXPECT_EQ(m_hooks.panelShown, 0);
}

// The application's merged file has no DBInfo and is enciphered under the kept sync password: the peer reads it
// under the password it synced with. A DBInfo in it is no question for the device: the desktop's user name and
// password check are left alone.
TEST_P(HandheldPeerDocumentTest, ThePeerReadsTheApplicationsFileUnderItsPassword)
{
    const QString password = GetParam();
    TSNBlackBerryXMLParser writer;
    writer.setPasswordEnabled(!password.isEmpty());
    writer.setPasswordString(password);
    QByteArray merged = writer.documentForContent(peerDocumentContent());
    ASSERT_FALSE(merged.isEmpty());
    merged.replace("<Tessarin6.3 dbversion=\"9.0\">",
        "<Tessarin6.3 dbversion=\"9.0\"><DBInfo PasswordCrib=\"00\" UserMailID=\"Somebody\"/>");
    facade().setMBlackBerryUserName(QStringLiteral("Before"));

    QString error;
    const std::optional<QVariantMap> read = devicepeer::handheld::contentReceived(merged, password, error);
    ASSERT_TRUE(read) << error.toStdString();
    EXPECT_TRUE(deepEqual(peerDocumentCarried(*read), peerDocumentCarried(peerDocumentContent())));
    EXPECT_EQ(facade().mBlackBerryUserName(), QStringLiteral("Before"));
    EXPECT_EQ(m_hooks.panelShown, 0);
    if (!password.isEmpty()) {
        const std::optional<QVariantMap> wrong =
            devicepeer::handheld::contentReceived(merged, QStringLiteral("not it"), error);
        ASSERT_TRUE(wrong);
        EXPECT_NE(
            wrong->value(kSyncRecords).toList().value(0).toMap().value(fieldKey(0)), QStringLiteral("Ferry pass"));
    }
}

INSTANTIATE_TEST_SUITE_P(Enciphering, HandheldPeerDocumentTest, ::testing::Values(QString(), QStringLiteral("Gangway")),
    [](const ::testing::TestParamInfo<QString>& testCase) {
        return testCase.param.isEmpty() ? "plain" : "enciphered";
    });

// A document the application cannot read says why, and gives the peer nothing to take.
TEST(HandheldPeerDocument, AnUnreadableFileFromTheApplicationIsRefusedWithItsReason)
{
    QString error;
    EXPECT_FALSE(devicepeer::handheld::contentReceived("<Tessarin6.3><Record", QStringLiteral("p"), error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("the application's handheld file cannot be read")))
        << error.toStdString();
}

} // namespace
