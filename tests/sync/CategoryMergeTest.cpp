#include "MergeCases.h"
#include "SyncFacadeFixture.h"

#include "facade/TypeCategoryKeys.h"
#include "support/FakeDeviceDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

constexpr double kHolderNow = 5000;

// A category or type dictionary: its UID as "U" + letter, name and time stamp.
QVariantMap holder(const char* letter, const char* name, double stamp)
{
    return QVariantMap{{kItemUID, QStringLiteral("U") + QString::fromLatin1(letter)},
        {kItemName, QString::fromLatin1(name)}, {kItemTimestamp, stamp}};
}

// "a:name@stamp" for each item in order.
QString holderSummary(const QVariantList& items)
{
    QStringList words;
    for (const QVariant& value : items) {
        const QVariantMap item = value.toMap();
        words.append(item.value(kItemUID).toString().mid(1) + QLatin1Char(':') + item.value(kItemName).toString()
            + QLatin1Char('@') + QString::number(item.value(kItemTimestamp).toDouble()));
    }
    return words.join(QLatin1Char(' '));
}

// The item calls a device received: "add a; replace b; remove c", by UID letter.
QString holderDeviceCalls(const FakeDeviceDatabase& device)
{
    QStringList words;
    for (const FakeDeviceDatabase::Call& call : device.calls) {
        const QString op = call.operation;
        QString word;
        if (op == QLatin1String("addCategory") || op == QLatin1String("addType"))
            word = QStringLiteral("add");
        else if (op == QLatin1String("replaceCategory") || op == QLatin1String("replaceType"))
            word = QStringLiteral("replace");
        else if (op == QLatin1String("removeCategory") || op == QLatin1String("removeType"))
            word = QStringLiteral("remove");
        else
            continue;
        words.append(word + QLatin1Char(' ') + call.arguments.value(0).toString().mid(1));
    }
    return words.join(QStringLiteral("; "));
}

// --- One-way ---

struct HolderOneWayCase {
    const char* name;
    QVariantList target;
    QVariantList source;
    int rule;
    const char* expected;
};

void PrintTo(const HolderOneWayCase& row, std::ostream* os)
{
    *os << row.name;
}

class HolderOneWayTest : public ::testing::TestWithParam<HolderOneWayCase> { };

TEST_P(HolderOneWayTest, CopiesWhatTheTargetLacksAndReplacesOnlyUnderRemoteWins)
{
    const HolderOneWayCase& row = GetParam();
    TessarinDataBaseSync engine;
    QVariantList target = row.target;
    EXPECT_EQ(engine.compareRecordHolders(target, row.source, row.rule), 0);
    EXPECT_EQ(holderSummary(target), QString::fromLatin1(row.expected));
}

const QVariantList kHolderTarget{holder("a", "Bank", 100)};

INSTANTIATE_TEST_SUITE_P(Rules, HolderOneWayTest,
    ::testing::Values(HolderOneWayCase{"equal current", kHolderTarget, kHolderTarget, 0, "a:Bank@100"},
        HolderOneWayCase{"equal remote", kHolderTarget, kHolderTarget, 1, "a:Bank@100"},
        HolderOneWayCase{"equal latest", kHolderTarget, kHolderTarget, 2, "a:Bank@100"},
        HolderOneWayCase{"later current", kHolderTarget, {holder("a", "Money", 200)}, 0, "a:Bank@100"},
        HolderOneWayCase{"later remote", kHolderTarget, {holder("a", "Money", 200)}, 1, "a:Money@200"},
        HolderOneWayCase{"later latest", kHolderTarget, {holder("a", "Money", 200)}, 2, "a:Bank@100"},
        HolderOneWayCase{"earlier current", kHolderTarget, {holder("a", "Money", 50)}, 0, "a:Bank@100"},
        HolderOneWayCase{"earlier remote", kHolderTarget, {holder("a", "Money", 50)}, 1, "a:Money@50"},
        HolderOneWayCase{"earlier latest", kHolderTarget, {holder("a", "Money", 50)}, 2, "a:Bank@100"},
        HolderOneWayCase{"missing current", kHolderTarget, {holder("b", "Mail", 50)}, 0, "a:Bank@100 b:Mail@50"},
        HolderOneWayCase{"missing remote", kHolderTarget, {holder("b", "Mail", 50)}, 1, "a:Bank@100 b:Mail@50"},
        HolderOneWayCase{"missing latest", kHolderTarget, {holder("b", "Mail", 50)}, 2, "a:Bank@100 b:Mail@50"}));

TEST(HolderMatchTest, FindsTheFirstItemWithTheSameUidAndSkipsItemsWithout)
{
    const QVariantList list{holder("a", "x", 1), QVariantMap{{kItemName, QStringLiteral("none")}}};
    const QVariantList other{QVariantMap{{kItemName, QStringLiteral("none")}}, holder("b", "y", 1), holder("a", "z", 1),
        holder("a", "w", 1)};
    EXPECT_EQ(TessarinDataBaseSync::findMatching(list, 0, other), 2);
    EXPECT_EQ(TessarinDataBaseSync::findMatching(list, 1, other), TessarinDataBaseSync::kNotFound);
    EXPECT_EQ(TessarinDataBaseSync::findMatching(list, 5, other), TessarinDataBaseSync::kNotFound);
    EXPECT_FALSE(TessarinDataBaseSync::compareCategory(holder("a", "x", 1), holder("a", "y", 2)));
    EXPECT_TRUE(TessarinDataBaseSync::compareType(holder("a", "x", 1), holder("b", "x", 1)));
}

// --- Two-way ---

struct HolderTwoWayCase {
    const char* name;
    bool types;
    bool handheld;
    QVariantList current;
    QVariantList remote;
    const char* currentAfter;
    const char* remoteAfter;
    const char* deviceCalls;
};

void PrintTo(const HolderTwoWayCase& row, std::ostream* os)
{
    *os << row.name;
}

class HolderTwoWayTest : public ::testing::TestWithParam<HolderTwoWayCase> { };

TEST_P(HolderTwoWayTest, TheLaterCopyWinsOnBothSides)
{
    const HolderTwoWayCase& row = GetParam();
    FakeDeviceDatabase device;
    TessarinDataBaseSync engine;
    engine.setMIsiPhoneSync(true);
    engine.setMIsBlackBerrySync(row.handheld);
    if (row.handheld)
        engine.setRemoteBlackBerryDataBase(&device);
    else
        engine.setRemoteiPhoneDataBase(&device);
    engine.setClockForTesting([] { return kHolderNow; });
    QVariantList current = row.current;
    QVariantList remote = row.remote;
    if (row.types)
        EXPECT_EQ(row.handheld ? engine.compareTypesForBBWhileSync(current, remote)
                               : engine.compareTypesForIPhoneWhileSync(current, remote),
            0);
    else
        EXPECT_EQ(row.handheld ? engine.compareCategoriesForBBWhileSync(current, remote)
                               : engine.compareCategoriesForIPhoneWhileSync(current, remote),
            0);
    EXPECT_EQ(holderSummary(current), QString::fromLatin1(row.currentAfter));
    EXPECT_EQ(holderSummary(remote), QString::fromLatin1(row.remoteAfter));
    EXPECT_EQ(holderDeviceCalls(device), QString::fromLatin1(row.deviceCalls));
}

INSTANTIATE_TEST_SUITE_P(Cases, HolderTwoWayTest,
    ::testing::Values(HolderTwoWayCase{"iPhone category equal, names differ", false, false, {holder("a", "Bank", 100)},
                          {holder("a", "Money", 100)}, "a:Bank@100", "a:Money@100", ""},
        HolderTwoWayCase{"handheld category equal, names differ", false, true, {holder("a", "Bank", 100)},
            {holder("a", "Money", 100)}, "a:Bank@100", "a:Money@100", ""},
        HolderTwoWayCase{"iPhone category current later", false, false, {holder("a", "Bank", 200)},
            {holder("a", "Money", 100)}, "a:Bank@200", "a:Bank@200", "replace a"},
        HolderTwoWayCase{"handheld type current later", true, true, {holder("a", "Bank", 200)},
            {holder("a", "Money", 100)}, "a:Bank@200", "a:Bank@200", "replace a"},
        HolderTwoWayCase{"iPhone category current earlier: stamped now", false, false, {holder("a", "Bank", 100)},
            {holder("a", "Money", 200)}, "a:Money@5000", "a:Money@200", ""},
        HolderTwoWayCase{"iPhone type current earlier: keeps its stamp", true, false, {holder("a", "Bank", 100)},
            {holder("a", "Money", 200)}, "a:Money@200", "a:Money@200", ""},
        HolderTwoWayCase{"handheld category current earlier", false, true, {holder("a", "Bank", 100)},
            {holder("a", "Money", 200)}, "a:Money@200", "a:Money@200", ""},
        HolderTwoWayCase{"iPhone category not found", false, false, {holder("b", "Mail", 100)}, {}, "b:Mail@100",
            "b:Mail@5000", "add b"},
        HolderTwoWayCase{
            "iPhone type not found", true, false, {holder("b", "Mail", 100)}, {}, "b:Mail@100", "", "add b"},
        HolderTwoWayCase{"handheld category not found", false, true, {holder("b", "Mail", 100)}, {}, "b:Mail@100",
            "b:Mail@100", "add b"},
        HolderTwoWayCase{"remote only", false, false, {holder("a", "Bank", 100)},
            {holder("a", "Bank", 100), holder("c", "Web", 70)}, "a:Bank@100 c:Web@70", "a:Bank@100 c:Web@70", ""},
        HolderTwoWayCase{
            "handheld type remote only", true, true, {}, {holder("c", "Web", 70)}, "c:Web@70", "c:Web@70", ""}));

TEST(HolderTwoWayFileTest, WithoutADeviceOnlyTheListsChange)
{
    TessarinDataBaseSync engine;
    engine.setClockForTesting([] { return kHolderNow; });
    QVariantList current{holder("a", "Bank", 100), holder("b", "Mail", 10)};
    QVariantList remote{holder("a", "Money", 300), holder("c", "Web", 70)};
    EXPECT_EQ(engine.compareCategoriesForBBWhileSync(current, remote), 0);
    EXPECT_EQ(holderSummary(current), QStringLiteral("a:Money@300 b:Mail@10 c:Web@70"));
}

// --- Deletions, on the real facade ---

// Categories and types of the facade with stamps of their own, and a fake device.
class HolderDeletionTest : public SyncFacadeFixture {
protected:
    static QString uid(const char* letter) { return QStringLiteral("00000000000000A") + QString::fromLatin1(letter); }
    void addCategory(const char* letter, const char* name, double stamp)
    {
        const QVariantMap category{{kItemUID, uid(letter)}, {kItemName, QString::fromLatin1(name)}};
        ASSERT_EQ(wrapper().addCategoryWithDictionary(category), FacadeResult::Success);
        // A new category is stamped now; the stored one takes the time asked for.
        QVariantMap stamped = category;
        stamped.insert(kItemTimestamp, stamp);
        ASSERT_EQ(wrapper().replaceCatgoryInDBWithoutDeleted(stamped, uid(letter)), FacadeResult::Success);
    }
    void deleteCategory(const char* letter, double stamp)
    {
        ASSERT_EQ(wrapper().removeCategoryWithDictionary({{kItemUID, uid(letter)}, {kItemTimestamp, stamp}}),
            FacadeResult::Success);
    }
    void addType(const char* letter, const char* name, double stamp)
    {
        QVariantMap type{
            {kItemUID, uid(letter)}, {kItemName, QString::fromLatin1(name)}, {kItemTimestamp, stamp}, {kItemIconID, 3}};
        for (int i = 0; i < 10; ++i)
            type.insert(fieldKey(i), QVariantMap{{kFieldName, QStringLiteral("L%1").arg(i)}, {kFieldMask, false}});
        ASSERT_EQ(wrapper().addTypeWithDictionary(type), FacadeResult::Success);
    }
    // "name@stamp" and "deleted" when marked so; "none" when the facade has no such category.
    QString categoryState(const char* letter)
    {
        const std::optional<QVariantMap> full = wrapper().getFullCategoryForUID(uid(letter));
        if (!full || full->isEmpty())
            return QStringLiteral("none");
        return full->value(kItemName).toString() + QLatin1Char('@')
            + QString::number(full->value(kItemTimestamp).toDouble())
            + (full->value(kItemIsDeleted).toBool() ? QStringLiteral(" deleted") : QString());
    }
    void phoneSession(TessarinDataBaseSync& engine, bool newVersion)
    {
        engine.setCurrentDataBase(&wrapper());
        engine.setMIsiPhoneSync(true);
        engine.setRemoteiPhoneDataBase(&m_device);
        engine.setMIsNewRemoteVersion(newVersion);
    }
    QStringList deletedOnDevice(const char* operation) const
    {
        QStringList lists;
        for (const QVariantList& arguments : m_device.callsOf(QString::fromLatin1(operation)))
            lists.append(arguments.value(0).toStringList().join(QLatin1Char(',')));
        return lists;
    }

    FakeDeviceDatabase m_device;
};

TEST_F(HolderDeletionTest, ListSchemeDeletesOnEachSideWhatTheOtherDeleted)
{
    addCategory("1", "Bank", 100);
    addCategory("2", "Mail", 100);
    deleteCategory("1", 150);
    m_device.answers[QStringLiteral("readAllDeletedCategoriesFromDB")] = {QStringList{uid("2")}};
    TessarinDataBaseSync engine;
    phoneSession(engine, false);
    engine.deleteDeletedCategories();
    EXPECT_EQ(deletedOnDevice("deleteCategoriesWithUIDS"), QStringList{uid("1")});
    // A deletion wins over a later change on the other side.
    EXPECT_TRUE(categoryState("2").endsWith(QStringLiteral(" deleted")));
}

TEST_F(HolderDeletionTest, HandheldIsToldItsOwnDeletionsFirstEvenAfterANewerPhone)
{
    addType("1", "Card", 100);
    ASSERT_EQ(wrapper().removeTypeFromDB(uid("1")), FacadeResult::Success);
    m_device.answers[QStringLiteral("readAllDeletedTypesFromDB")] = {QStringList{uid("3")}};
    TessarinDataBaseSync engine;
    engine.setCurrentDataBase(&wrapper());
    engine.setMIsiPhoneSync(true);
    engine.setMIsBlackBerrySync(true);
    engine.setRemoteBlackBerryDataBase(&m_device);
    // A flag a phone session left behind does not turn a handheld's deletions off.
    engine.setMIsNewRemoteVersion(true);
    engine.deleteDeletedTypes();
    EXPECT_EQ(deletedOnDevice("deleteTypesWithUIDS"), (QStringList{uid("3"), uid("1")}));
    EXPECT_TRUE(m_device.callsOf(QStringLiteral("readFullDeletedTypesFromDB")).empty());
}

TEST_F(HolderDeletionTest, TimeStampSchemeWeighsEachDeletionAgainstTheOtherSidesLastChange)
{
    addCategory("1", "Later", 100); // the phone deleted it later
    addCategory("2", "Kept", 300); // the phone deleted it earlier, the desktop changed it since
    addCategory("3", "Both", 100); // both deleted it, the desktop later
    deleteCategory("3", 400);
    addCategory("4", "Restored", 100); // the desktop deleted it, the phone changed it since
    deleteCategory("4", 200);
    addCategory("5", "Gone", 100); // the desktop deleted it after the phone's last change
    deleteCategory("5", 300);
    // One answer: the list as one value.
    m_device.answers[QStringLiteral("readFullDeletedCategoriesFromDB")].append(
        QVariant(QVariantList{QVariantMap{{kItemUID, uid("1")}, {QStringLiteral("DATESTAMP"), QStringLiteral("250")}},
            QVariantMap{{kItemUID, uid("2")}, {QStringLiteral("DATESTAMP"), QStringLiteral("200")}},
            QVariantMap{{kItemUID, uid("3")}, {QStringLiteral("DATESTAMP"), QStringLiteral("350")}},
            QVariantMap{{kItemUID, uid("9")}, {QStringLiteral("DATESTAMP"), QStringLiteral("350")}}}));
    const auto phoneCategory = [](const QString& id, const char* name, double stamp) {
        auto category = TSNCategory::createCategoryFromDefaultDictionary(
            {{kItemUID, id}, {kItemName, QString::fromLatin1(name)}, {kItemTimestamp, stamp}});
        return category;
    };
    m_device.categories.insert(uid("4"), phoneCategory(uid("4"), "Phone name", 250));
    const auto gone = phoneCategory(uid("5"), "Gone", 100);
    m_device.categories.insert(uid("5"), gone);

    TessarinDataBaseSync engine;
    phoneSession(engine, true);
    engine.deleteDeletedCategories();

    EXPECT_EQ(categoryState("1"), QStringLiteral("Later@250 deleted"));
    EXPECT_EQ(m_device.callsOf(QStringLiteral("deleteFromDeletedItem")), (std::vector<QVariantList>{{uid("2")}}));
    EXPECT_EQ(m_device.callsOf(QStringLiteral("addCategory")), (std::vector<QVariantList>{{uid("2")}}));
    EXPECT_EQ(m_device.callsOf(QStringLiteral("updateTimeStampInDeletedCategories")),
        (std::vector<QVariantList>{{400.0, uid("3")}}));
    EXPECT_EQ(categoryState("4"), QStringLiteral("Phone name@250"));
    EXPECT_EQ(m_device.callsOf(QStringLiteral("removeCategory")), (std::vector<QVariantList>{{uid("5")}}));
    EXPECT_EQ(gone->mTimeStamp(), 300);
    EXPECT_TRUE(m_device.callsOf(QStringLiteral("deleteCategoriesWithUIDS")).empty());
}

TEST_F(HolderDeletionTest, TimeStampSchemeRestoresATypeWithThePhonesFieldsAndMask)
{
    addType("1", "Card", 100);
    ASSERT_EQ(wrapper().removeTypeFromDBFromDictionary({{kItemUID, uid("1")}, {kItemTimestamp, 200.0}}),
        FacadeResult::Success);
    QVariantMap phoneType{
        {kItemUID, uid("1")}, {kItemName, QStringLiteral("Phone card")}, {kItemTimestamp, 300.0}, {kItemIconID, 7}};
    for (int i = 0; i < 10; ++i)
        phoneType.insert(
            fieldKey(i), QVariantMap{{kFieldName, QStringLiteral("P%1").arg(i)}, {kFieldMask, i == 0 || i == 3}});
    m_device.types.insert(uid("1"), TSNType::createTypeFromDefaultDictionary(phoneType));
    m_device.types.value(uid("1"))->setMTimeStamp(300);

    TessarinDataBaseSync engine;
    phoneSession(engine, true);
    engine.deleteDeletedTypes();

    const std::optional<QVariantMap> full = wrapper().getFullTypeForUID(uid("1"));
    ASSERT_TRUE(full);
    EXPECT_FALSE(full->value(kItemIsDeleted).toBool());
    EXPECT_EQ(full->value(kItemName).toString(), QStringLiteral("Phone card"));
    EXPECT_EQ(full->value(fieldKey(3)).toMap().value(kFieldName).toString(), QStringLiteral("P3"));
    EXPECT_TRUE(full->value(fieldKey(3)).toMap().value(kFieldMask).toBool());
    EXPECT_FALSE(full->value(fieldKey(1)).toMap().value(kFieldMask).toBool());
}

TEST_F(HolderDeletionTest, AFileSessionPropagatesDeletionsWhateverAPhoneAnnounced)
{
    addCategory("1", "Bank", 100);
    addCategory("2", "Mail", 100);
    const QString other = homePath(QStringLiteral("other/other.tdb"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(other).path()));
    ASSERT_TRUE(QFile::copy(currentFile(), other));
    {
        auto otherFacade = TessarinDataBaseWrapper::initWithFilePath(other);
        ASSERT_EQ(otherFacade->removeCategoryFromDB(uid("2")), FacadeResult::Success);
        ASSERT_EQ(otherFacade->saveToDataBase(), FacadeResult::Success);
    }
    deleteCategory("1", 150);

    TessarinDataBaseSync engine;
    engine.setMIsNewRemoteVersion(true);
    EXPECT_EQ(engine.syncdataBase({{QStringLiteral("SyncFile"), other}, {QStringLiteral("ModeState"), 2},
                  {QStringLiteral("ConflictState"), 2}}),
        0);
    EXPECT_TRUE(categoryState("2").endsWith(QStringLiteral(" deleted")));
    auto otherFacade = TessarinDataBaseWrapper::initWithFilePath(other);
    EXPECT_TRUE(otherFacade->deletedCatgories().contains(uid("1")));
}

} // namespace
