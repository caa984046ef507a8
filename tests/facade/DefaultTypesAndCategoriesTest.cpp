#include "TypeCategoryFixture.h"

#include "facade/DefaultSet.h"
#include "model/LocalizedNames.h"
#include "model/TSNType.h"
#include "platform/PropertyList.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTranslator>

namespace {

// Translates the generic field labels, as a partial translation would.
class FieldLabelTranslation : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char* = nullptr, int = -1) const override
    {
        if (QByteArrayView(context) == LocalizedNames::kTranslationContext && QByteArrayView(sourceText) == "Field 4")
            return QStringLiteral("Feld 4");
        return QString();
    }
    bool isEmpty() const override { return false; }
};

// A new database that the test fills itself.
class NewDatabaseTest : public TypeCategoryFixture {
protected:
    void prepareDatabase() override { }
};

} // namespace

TEST_F(TypeCategoryFixture, NewDatabaseHoldsTheDefaultSetUnderFixedUIDsWithUnfiledLast)
{
    const QStringList expectedTypes{QStringLiteral("000000000000000A"), QStringLiteral("000000000000000B"),
        QStringLiteral("000000000000000C"), QStringLiteral("000000000000000D"), QStringLiteral("000000000000000E"),
        QStringLiteral("000000000000000F"), QStringLiteral("0000000000000010"), QStringLiteral("0000000000000011"),
        kWebLoginsUID};
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "as filled" : "as read from the file");
        EXPECT_EQ(wrapper().searchForDuplicateInCatgoryWithUID(QString(), kBusinessUID), 0);
        EXPECT_EQ(wrapper().searchForDuplicateInCatgoryWithUID(QString(), kPersonalUID), 1);
        EXPECT_EQ(wrapper().searchForDuplicateInCatgoryWithUID(QString(), kUnfiledUIDText), 2);
        for (int i = 0; i < expectedTypes.size(); ++i)
            EXPECT_EQ(wrapper().searchForDuplicateEntryInTypes(expectedTypes.at(i)), i)
                << qPrintable(expectedTypes.at(i));
        EXPECT_EQ(wrapper().searchForDuplicateEntryInTypes(kUnfiledUIDText), expectedTypes.size());
        EXPECT_EQ(wrapper().typeNameWithUID(kWebLoginsUID), QStringLiteral("Web Logins"));
        reopen();
    }
    EXPECT_EQ(wrapper().dbCategoriesFromDB().size(), 2);
    EXPECT_EQ(wrapper().dbTypesFromDB().size(), expectedTypes.size());
}

TEST_F(NewDatabaseTest, WebLoginsAlwaysGetsItsFixedUID)
{
    QVariantMap defaults = DefaultSet::read();
    QVariantList types = defaults.value(QLatin1String(DefaultSet::kTypes)).toList();
    for (QVariant& value : types) {
        QVariantMap type = value.toMap();
        if (type.value(kItemName).toString() == QStringLiteral("Web Logins"))
            type.insert(kItemUID, QStringLiteral("00000000000000AB"));
        value = type;
    }
    defaults.insert(QLatin1String(DefaultSet::kTypes), types);
    const QString path = homePath(QStringLiteral("defaults.plist"));
    ASSERT_TRUE(PropertyList::writeFile(path, defaults));
    DefaultSet::setPathForTesting(path);

    wrapper().addTypesAndCategories();
    DefaultSet::setPathForTesting(QString());
    EXPECT_EQ(wrapper().searchForDuplicateEntryInTypes(QStringLiteral("00000000000000AB")), -1);
    EXPECT_EQ(wrapper().typeNameWithUID(kWebLoginsUID), QStringLiteral("Web Logins"));
    ASSERT_EQ(wrapper().saveToDataBase(), FacadeResult::Success);
    reopen();
    EXPECT_TRUE(wrapper().getFullTypeForUID(kWebLoginsUID));
    EXPECT_FALSE(wrapper().getFullTypeForUID(QStringLiteral("00000000000000AB")));
}

TEST_F(NewDatabaseTest, WithoutTheDefaultSetOnlyTheUnfiledEntriesAreListed)
{
    DefaultSet::setPathForTesting(homePath(QStringLiteral("missing.plist")));
    wrapper().addTypesAndCategories();
    DefaultSet::setPathForTesting(QString());
    EXPECT_EQ(names(wrapper().categories()), QStringList{QStringLiteral("Unfiled")});
    EXPECT_EQ(names(wrapper().types()), QStringList{QStringLiteral("Unfiled")});
}

TEST_F(TypeCategoryFixture, RestoringBringsBackRenamedAndRemovedDefaultsOnly)
{
    QVariantMap insurance;
    ASSERT_EQ(wrapper().propertiesForType(kInsuranceUID, &insurance), FacadeResult::Success);
    insurance.insert(kItemName, QStringLiteral("Policies"));
    insurance.insert(kItemIconID, 200);
    insurance.insert(fieldKey(2), QVariantMap{{kFieldName, QStringLiteral("Number")}, {kFieldMask, false}});
    ASSERT_EQ(wrapper().replaceType(insurance, kInsuranceUID), FacadeResult::Success);
    addRecord(QStringLiteral("Car"), kInsuranceUID, kPersonalUID, {{kItemIconID, 200}});
    ASSERT_EQ(wrapper().removeCategory(kBusinessUID), FacadeResult::Success);
    ASSERT_EQ(wrapper().replaceCategory(QStringLiteral("Private"), kPersonalUID), FacadeResult::Success);
    QString own;
    ASSERT_EQ(wrapper().addCategory(QStringLiteral("Travel"), &own), FacadeResult::Success);

    wrapper().restoreDefaultTypesAndCategories();

    EXPECT_EQ(wrapper().typeNameWithUID(kInsuranceUID), QStringLiteral("Insurance"));
    EXPECT_EQ(wrapper().categoryNameWithUID(kBusinessUID), QStringLiteral("Business"));
    EXPECT_EQ(wrapper().categoryNameWithUID(kPersonalUID), QStringLiteral("Personal"));
    EXPECT_EQ(wrapper().categoryNameWithUID(own), QStringLiteral("Travel"));
    EXPECT_EQ(wrapper().getCategoryWithUID(kUnknownUID)->value(kItemUID).toString(), kUnfiledUIDText);
    EXPECT_EQ(wrapper().searchForDuplicateEntryInTypes(kUnfiledUIDText), wrapper().types().size() - 1);
    // The type's records follow its icon back.
    EXPECT_NE(recordTitled(QStringLiteral("Car"))->value(kItemIconID).toInt(), 200);

    reopen();
    const auto business = wrapper().getFullCategoryForUID(kBusinessUID);
    ASSERT_TRUE(business);
    EXPECT_FALSE(business->value(kItemIsDeleted).toBool());
    const auto restored = wrapper().getFullTypeForUID(kInsuranceUID);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->value(kItemName).toString(), QStringLiteral("Insurance"));
    EXPECT_EQ(restored->value(fieldKey(2)).toMap().value(kFieldName).toString(), QStringLiteral("Policy Number"));
    EXPECT_TRUE(wrapper().deletedCatgories().isEmpty());
}

TEST_F(TypeCategoryFixture, ReplacingADeletedTypeMakesItLiveUnderTheSameUID)
{
    ASSERT_EQ(wrapper().removeTypeFromID(kInsuranceUID), FacadeResult::Success);
    QVariantMap type = typeDictionary(QStringLiteral("Cover"), 12);
    QVariantMap fourth = type.value(fieldKey(3)).toMap();
    fourth.insert(kFieldName, QString());
    type.insert(fieldKey(3), fourth);

    FieldLabelTranslation translation;
    QCoreApplication::installTranslator(&translation);
    const FacadeResult code = wrapper().replaceTypeInDBWithoutDeleted(type, kInsuranceUID);
    QCoreApplication::removeTranslator(&translation);
    ASSERT_EQ(code, FacadeResult::Success);

    const auto stored = wrapper().getFullTypeForUID(kInsuranceUID);
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->value(kItemIsDeleted).toBool());
    EXPECT_EQ(stored->value(kItemName).toString(), QStringLiteral("Cover"));
    EXPECT_EQ(stored->value(kItemIsSyncedWithCloud).toInt(), 1);
    EXPECT_EQ(stored->value(fieldKey(3)).toMap().value(kFieldName).toString(), QStringLiteral("Feld 4"));
    EXPECT_TRUE(wrapper().editedTypes().contains(kInsuranceUID));
    EXPECT_FALSE(wrapper().deletedTypes().contains(kInsuranceUID));

    type.insert(kItemName, QString());
    EXPECT_EQ(wrapper().replaceTypeInDBWithoutDeleted(type, kInsuranceUID), FacadeResult::BadInput);
    EXPECT_EQ(wrapper().replaceTypeInDBWithoutDeleted(typeDictionary(QStringLiteral("X"), 1), kUnknownUID),
        FacadeResult::BadInput);
    EXPECT_EQ(wrapper().getFullTypeForUID(kInsuranceUID)->value(kItemName).toString(), QStringLiteral("Cover"));
}

TEST_F(TypeCategoryFixture, NewTypeItemsWriteEmptyLabelsAsGenericOnesAndLeaveMissingOnesEmpty)
{
    QVariantMap type = typeDictionary(QStringLiteral("Labels"), 1);
    type.insert(kItemUID, QStringLiteral("00000000000000F2"));
    type.insert(fieldKey(3), QVariantMap{{kFieldName, QString()}, {kFieldMask, false}});
    type.insert(fieldKey(4), QVariantMap{{kFieldMask, false}});

    FieldLabelTranslation translation;
    QCoreApplication::installTranslator(&translation);
    const bool stored = Access::createNewTypeFromDict(wrapper(), type, true) != nullptr;
    QCoreApplication::removeTranslator(&translation);
    ASSERT_TRUE(stored);

    const auto read = wrapper().getFullTypeForUID(QStringLiteral("00000000000000F2"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->value(fieldKey(3)).toMap().value(kFieldName).toString(), QStringLiteral("Feld 4"));
    // An empty stored label reads as the field's key.
    EXPECT_EQ(read->value(fieldKey(4)).toMap().value(kFieldName).toString(), QStringLiteral("Field 5"));
    EXPECT_EQ(read->value(fieldKey(2)).toMap().value(kFieldName).toString(), QStringLiteral("Label 3"));

    // A UID that is not an item UID text is never stored.
    type.insert(kItemUID, QStringLiteral("not a uid"));
    EXPECT_EQ(Access::createNewTypeFromDict(wrapper(), type, true), nullptr);
    type.insert(kItemUID, kUnfiledUIDText);
    EXPECT_EQ(Access::createNewTypeFromDict(wrapper(), type, true), nullptr);
}

TEST_F(TypeCategoryFixture, FullLookUpsIncludeDeletedEntriesAndCompareNamesExactly)
{
    ASSERT_EQ(wrapper().removeCategory(kPersonalUID), FacadeResult::Success);
    EXPECT_TRUE(wrapper().getFullCategoryForName(QStringLiteral("Personal"))->value(kItemIsDeleted).toBool());
    EXPECT_FALSE(wrapper().getFullCategoryForName(QStringLiteral("business")));
    EXPECT_FALSE(wrapper().getFullCategoryForName(QStringLiteral("Unfiled")));
    EXPECT_EQ(*wrapper().getFullCategoryForUID(kUnfiledUIDText),
        (QVariantMap{{kItemUID, kUnfiledUIDText}, {kItemName, QStringLiteral("Unfiled")}}));
    EXPECT_EQ(wrapper().getFullTypeForUID(kUnfiledUIDText)->value(kItemIconID).toInt(), 24);
    EXPECT_EQ(wrapper().getDeletedCategories().size(), 1);
    EXPECT_EQ(wrapper().getFullTypeForName(QStringLiteral("Voice Mail"))->value(kItemUID).toString(),
        QStringLiteral("0000000000000011"));
    EXPECT_FALSE(wrapper().getFullTypeForUID(kUnknownUID));
}

namespace {

// The warnings logged while it lives.
class LoggedWarnings {
public:
    LoggedWarnings() { s_previous = qInstallMessageHandler(&LoggedWarnings::note); }
    ~LoggedWarnings() { qInstallMessageHandler(s_previous); }
    LoggedWarnings(const LoggedWarnings&) = delete;
    LoggedWarnings& operator=(const LoggedWarnings&) = delete;

    static inline QStringList s_seen;

private:
    static void note(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type == QtWarningMsg)
            s_seen << message;
    }
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace

// The full Unfiled type is built in code, never read from an item: it must still carry a time stamp, or every type
// object built from it (the exports of Unfiled records) logs a missing one.
TEST_F(TypeCategoryFixture, FullUnfiledTypeCarriesTheSharedUnfiledTimeStamp)
{
    const std::optional<QVariantMap> unfiled = wrapper().getFullTypeForUID(kUnfiledUIDText);
    ASSERT_TRUE(unfiled);
    EXPECT_EQ(unfiled->value(kItemTimestamp).toDouble(), TSNType::UnfiledType()->mTimeStamp());
    LoggedWarnings::s_seen.clear();
    std::shared_ptr<TSNType> type;
    {
        const LoggedWarnings warnings;
        type = TSNType::createTypeFromDefaultDictionary(*unfiled);
    }
    EXPECT_EQ(LoggedWarnings::s_seen, QStringList{});
    EXPECT_EQ(type->mTimeStamp(), TSNType::UnfiledType()->mTimeStamp());
    EXPECT_EQ(type->mTypeUID(), kUnfiledUIDText);
}
