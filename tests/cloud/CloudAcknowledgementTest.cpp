#include "CloudArchiveFixture.h"

#include "cloud/CloudUpload.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// The rows as one array ([[id, status]]; braces alone would copy the inner array instead of nesting it).
QJsonArray ackRows(const QJsonValue& id, const QJsonValue& status)
{
    QJsonArray rows;
    rows.append(QJsonArray{id, status});
    return rows;
}

enum class AckKind { Type, Category, Record };
enum class AckEffect { StaysFlagged, Cleared, Deleted };

struct AckCase {
    AckKind kind;
    QJsonValue status;
    bool idAsText;
    AckEffect effect;
};

class CloudAcknowledgementTest : public CloudArchiveFixture, public ::testing::WithParamInterface<AckCase> {
protected:
    static inline const QString kTypeUID = QStringLiteral("000000000000000B");
    static inline const QString kCategoryUID = QStringLiteral("0000000000000034");

    static bool listsUID(const QVariantList& list, const QString& uid)
    {
        for (const QVariant& entry : list)
            if (entry.toMap().value(kItemUID).toString() == uid)
                return true;
        return false;
    }
    static bool listsRecord(const QVariantList& list, quint32 id)
    {
        for (const QVariant& entry : list)
            if (entry.toMap().value(kRecordUniqueID).toUInt() == id)
                return true;
        return false;
    }

    bool flagged(AckKind kind, const QString& uid, quint32 id)
    {
        switch (kind) {
        case AckKind::Type:
            return listsUID(facade().readAllNonSyncTypesFromDB(), uid);
        case AckKind::Category:
            return listsUID(facade().readAllNonSyncCategoriesFromDB(), uid);
        case AckKind::Record:
            break;
        }
        return listsRecord(facade().readAllNonSyncRecordsFromDB(), id);
    }

    bool listed(AckKind kind, const QString& uid, quint32 id)
    {
        switch (kind) {
        case AckKind::Type:
            return listsUID(facade().types(), uid);
        case AckKind::Category:
            return listsUID(facade().categories(), uid);
        case AckKind::Record:
            break;
        }
        return listsRecord(facade().mItems(), id);
    }

    // The answer with one row; "types" is null when the row is not a type's.
    static QJsonObject answer(const QString& member, const QJsonValue& id, const QJsonValue& status)
    {
        QJsonObject result{{QStringLiteral("types"), QJsonValue(QJsonValue::Null)}};
        result.insert(member, ackRows(id, status));
        return result;
    }
};

TEST_P(CloudAcknowledgementTest, StatusActsOnTheItem)
{
    const AckCase& c = GetParam();
    const quint32 recordId = recordID(1);
    ASSERT_TRUE(CloudUpload::buildBody(facade(), kPassword));
    QJsonValue id;
    QString member = QStringLiteral("records");
    QString uid;
    switch (c.kind) {
    case AckKind::Type:
        member = QStringLiteral("types");
        uid = kTypeUID;
        id = uid;
        break;
    case AckKind::Category:
        member = QStringLiteral("categories");
        uid = kCategoryUID;
        id = uid;
        break;
    case AckKind::Record:
        id = c.idAsText ? QJsonValue(QString::number(recordId)) : QJsonValue(double(recordId));
        break;
    }
    ASSERT_TRUE(flagged(c.kind, uid, recordId));
    // "types" null beside the other members is skipped.
    CloudUpload::clearCloudSyncFlagFromData(facade(), answer(member, id, c.status));
    EXPECT_EQ(flagged(c.kind, uid, recordId), c.effect == AckEffect::StaysFlagged);
    EXPECT_EQ(listed(c.kind, uid, recordId), c.effect != AckEffect::Deleted);
}

std::vector<AckCase> acknowledgementCases()
{
    std::vector<AckCase> cases;
    const QJsonValue statuses[] = {1, 2, 3, 4, 5, 6, 7, QStringLiteral("x")};
    for (const AckKind kind : {AckKind::Type, AckKind::Category, AckKind::Record}) {
        for (const QJsonValue& status : statuses) {
            const int number = status.isDouble() ? status.toInt() : 0;
            const AckEffect effect = number == 7                             ? AckEffect::Deleted
                : (number == 1 || number == 2 || number == 5 || number == 6) ? AckEffect::Cleared
                                                                             : AckEffect::StaysFlagged;
            cases.push_back({kind, status, false, effect});
            if (kind == AckKind::Record || status.isDouble())
                cases.push_back({kind, status.isDouble() ? QJsonValue(QString::number(number)) : status,
                    kind == AckKind::Record, effect});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Statuses, CloudAcknowledgementTest, ::testing::ValuesIn(acknowledgementCases()));

class CloudAcknowledgementEdgeTest : public CloudArchiveFixture { };

TEST_F(CloudAcknowledgementEdgeTest, UnknownIdentifiersAndNullMembersChangeNothing)
{
    const auto before = CloudUpload::buildBody(facade(), kPassword);
    ASSERT_TRUE(before);
    CloudUpload::clearCloudSyncFlagFromData(facade(),
        QJsonObject{{QStringLiteral("types"), QJsonValue()},
            {QStringLiteral("categories"), ackRows(QStringLiteral("FEDCBA9876543210"), 1)},
            {QStringLiteral("records"),
                QJsonArray{QJsonArray{424242, 1}, QJsonArray{QStringLiteral("zz"), 7}, QJsonArray{1}}}});
    const auto after = CloudUpload::buildBody(facade(), kPassword);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->json(), before->json());
}

TEST_F(CloudAcknowledgementEdgeTest, LocalOnlyRecordKeepsItsLocalCopyWhateverTheStatus)
{
    const quint32 wiki = recordID(2);
    for (const int status : {1, 7}) {
        CloudUpload::clearCloudSyncFlagFromData(
            facade(), QJsonObject{{QStringLiteral("records"), ackRows(double(wiki), status)}});
        EXPECT_EQ(recordID(2), wiki) << status;
    }
}

TEST_F(CloudAcknowledgementEdgeTest, AnEditAfterTheBuildStaysFlaggedForTheNextBuild)
{
    const quint32 id = recordID(1);
    ASSERT_TRUE(CloudUpload::buildBody(facade(), kPassword));
    QVariantMap record = facade().mItems().value(1).toMap();
    record.insert(fieldKey(1), QStringLiteral("changed@example.org"));
    ASSERT_EQ(facade().replaceItem(record, 1), FacadeResult::Success);
    CloudUpload::clearCloudSyncFlagFromData(facade(), QJsonObject{{QStringLiteral("records"), ackRows(double(id), 1)}});
    bool stillFlagged = false;
    for (const QVariant& entry : facade().readAllNonSyncRecordsFromDB())
        if (entry.toMap().value(kRecordUniqueID).toUInt() == id) {
            stillFlagged = true;
            EXPECT_EQ(entry.toMap().value(fieldKey(1)).toString(), QStringLiteral("changed@example.org"));
        }
    EXPECT_TRUE(stillFlagged);

    // Acknowledged after the next build, it settles.
    ASSERT_TRUE(CloudUpload::buildBody(facade(), kPassword));
    CloudUpload::clearCloudSyncFlagFromData(facade(), QJsonObject{{QStringLiteral("records"), ackRows(double(id), 1)}});
    for (const QVariant& entry : facade().readAllNonSyncRecordsFromDB())
        EXPECT_NE(entry.toMap().value(kRecordUniqueID).toUInt(), id);
}

} // namespace
