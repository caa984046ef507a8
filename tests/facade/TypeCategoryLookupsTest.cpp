#include "TypeCategoryFixture.h"

#include "model/LocalizedNames.h"

namespace {

std::optional<QVariantMap> summaryNamed(const QVariantList& summaries, const QString& name)
{
    for (const QVariant& summary : summaries)
        if (summary.toMap().value(kItemName).toString() == name)
            return summary.toMap();
    return std::nullopt;
}

} // namespace

TEST_F(TypeCategoryFixture, TypeSummariesCountRecordsAndLeaveOutUnfiledOnRequest)
{
    addRecord(QStringLiteral("Mail"), kWebLoginsUID, kPersonalUID);
    addRecord(QStringLiteral("Shop"), kWebLoginsUID, kBusinessUID, {{kRecordIsLocalOnly, 1}, {kRecordFlags, 0x10}});

    const QVariantList all = wrapper().typesForEditing(false);
    ASSERT_EQ(all.size(), 10);
    EXPECT_EQ(summaryNamed(all, QStringLiteral("Web Logins"))->value(kItemCount).toInt(), 2);
    // A type without records has no count at all, not a zero.
    EXPECT_FALSE(summaryNamed(all, QStringLiteral("Insurance"))->contains(kItemCount));
    EXPECT_EQ(summaryNamed(all, QStringLiteral("Insurance"))->keys(), (QStringList{kItemName, kItemUID}));
    // Unfiled sorts in among the others by its name.
    EXPECT_EQ(names(all),
        (QStringList{QStringLiteral("Identification"), QStringLiteral("Insurance"), QStringLiteral("Memberships"),
            QStringLiteral("Phone Numbers"), QStringLiteral("Prescriptions"), QStringLiteral("Serial Numbers"),
            QStringLiteral("Unfiled"), QStringLiteral("Vehicle Info"), QStringLiteral("Voice Mail"),
            QStringLiteral("Web Logins")}));

    const QVariantList editable = wrapper().typesForEditing(true);
    EXPECT_EQ(editable.size(), 9);
    EXPECT_FALSE(summaryNamed(editable, QStringLiteral("Unfiled")));

    // While the local-only records are shown, only they are counted.
    wrapper().setIsLocalOnlySelected(true);
    EXPECT_EQ(summaryNamed(wrapper().types(), QStringLiteral("Web Logins"))->value(kItemCount).toInt(), 1);
}

TEST_F(TypeCategoryFixture, UnfiledIsLeftOutByPlaceWhateverItsName)
{
    // A user category named like the Unfiled one sorts beside it; only the last entry is left out.
    QString uid;
    ASSERT_EQ(wrapper().addCategory(QStringLiteral("unfiled"), &uid), FacadeResult::Success);
    const QVariantList editable = wrapper().categoriesForEditing(true);
    EXPECT_EQ(names(editable),
        (QStringList{QStringLiteral("Business"), QStringLiteral("Personal"), QStringLiteral("unfiled")}));
    EXPECT_EQ(wrapper().categories().size(), 4);
}

TEST(TypeCategoryMaskTest, MaskCollectsTheMaskOfEveryField)
{
    QVariantMap type;
    for (int i = 0; i < kFieldCount; ++i)
        type.insert(fieldKey(i), QVariantMap{{kFieldName, fieldKey(i)}, {kFieldMask, i == 1 || i == 9}});
    EXPECT_EQ(TessarinDataBaseWrapper::getMaskValueFromDict(type), 0x202);
    type.remove(fieldKey(1));
    EXPECT_EQ(TessarinDataBaseWrapper::getMaskValueFromDict(type), 0x200);
    EXPECT_EQ(TessarinDataBaseWrapper::getMaskValueFromDict(QVariantMap()), 0);
}

TEST_F(TypeCategoryFixture, UnknownUIDsLookUpAsTheUnfiledEntries)
{
    EXPECT_EQ(wrapper().categoryNameWithUID(kUnknownUID), QStringLiteral("Unfiled"));
    EXPECT_EQ(wrapper().typeNameWithUID(kUnknownUID), QStringLiteral("Unfiled"));
    const auto category = wrapper().getCategoryWithUID(kUnknownUID);
    ASSERT_TRUE(category);
    EXPECT_EQ(*category, (QVariantMap{{kItemUID, kUnfiledUIDText}, {kItemName, QStringLiteral("Unfiled")}}));
    EXPECT_EQ(wrapper().getCategoryWithUID(kPersonalUID)->value(kItemName).toString(), QStringLiteral("Personal"));
    EXPECT_FALSE(wrapper().getCategoryWithUID(QString()));

    // A type is looked up without that fallback.
    QVariantMap type{{QStringLiteral("left"), QStringLiteral("over")}};
    EXPECT_EQ(wrapper().propertiesForType(kUnknownUID, &type), FacadeResult::BadInput);
    EXPECT_TRUE(type.isEmpty());
    EXPECT_EQ(wrapper().propertiesForType(kUnfiledUIDText, &type), FacadeResult::Success);
    EXPECT_EQ(type.value(kItemIconID).toInt(), 24);
}

TEST_F(FacadeFixture, UnfiledNameIsKnownBeforeAnyListIsRead)
{
    TessarinDataBaseWrapper bare;
    EXPECT_EQ(bare.categoryNameWithUID(kUnfiledUIDText), QStringLiteral("Unfiled"));
    EXPECT_EQ(bare.typeNameWithUID(kUnfiledUIDText), QStringLiteral("Unfiled"));
    EXPECT_TRUE(bare.categoryNameWithUID(QStringLiteral("0000000000000033")).isNull());
    EXPECT_FALSE(bare.getCategoryWithUID(QStringLiteral("0000000000000033")));
}

TEST_F(TypeCategoryFixture, TypesOfRecordsAreListedOnceInDisplayOrder)
{
    addRecord(QStringLiteral("Mail"), kWebLoginsUID, kPersonalUID);
    addRecord(QStringLiteral("Shop"), kWebLoginsUID, kBusinessUID);
    addRecord(QStringLiteral("Car"), kInsuranceUID, kBusinessUID);
    addRecord(QStringLiteral("Lost"), kUnknownUID, kBusinessUID);

    // No category, as in the record queries: a null or an empty UID.
    for (const QString& any : {QString(), QStringLiteral("")}) {
        EXPECT_EQ(names(wrapper().allTypesForCategory(any, QString())),
            (QStringList{QStringLiteral("Insurance"), QStringLiteral("Web Logins")}));
        EXPECT_EQ(names(wrapper().allTypesForCategory(any, QStringLiteral("mail"))),
            QStringList{QStringLiteral("Web Logins")});
    }
    EXPECT_EQ(names(wrapper().allTypesForCategory(kPersonalUID, QString())), QStringList{QStringLiteral("Web Logins")});
    EXPECT_EQ(names(wrapper().allTypesForCategory(kBusinessUID, QStringLiteral("car"))),
        QStringList{QStringLiteral("Insurance")});
    EXPECT_TRUE(wrapper().allTypesForCategory(kUnknownUID, QString()).isEmpty());
}

TEST_F(TypeCategoryFixture, SearchesMatchNamesRegardlessOfCase)
{
    EXPECT_EQ(names(wrapper().allCategoriesWithSearchString(QStringLiteral("busi"))),
        QStringList{QStringLiteral("Business")});
    EXPECT_EQ(names(wrapper().allTypesWithSearchString(QStringLiteral("numbers"))),
        (QStringList{QStringLiteral("Phone Numbers"), QStringLiteral("Serial Numbers")}));
    // Field labels are inside nested descriptors and are not searched.
    EXPECT_TRUE(wrapper().allTypesWithSearchString(QStringLiteral("Password")).isEmpty());
    EXPECT_EQ(wrapper().allCategoriesWithSearchString(QString()).size(), 3);
}

TEST_F(TypeCategoryFixture, DuplicateSearchesFindByNameOrUIDWhicheverComesFirst)
{
    EXPECT_EQ(wrapper().searchForDuplicateInCatgory(QStringLiteral("Personal")), 1);
    EXPECT_EQ(wrapper().searchForDuplicateInCatgory(QStringLiteral("personal")), -1);
    EXPECT_EQ(wrapper().searchForDuplicateInCatgoryWithUID(QStringLiteral("Personal"), kBusinessUID), 0);
    EXPECT_EQ(wrapper().searchForDuplicateInCatgoryWithUID(QString(), kUnfiledUIDText), 2);
    EXPECT_EQ(wrapper().searchForDuplicateEntryInTypes(kWebLoginsUID), 8);
    EXPECT_EQ(wrapper().searchForDuplicateEntryInTypes(QStringLiteral("Web Logins")), -1);
    EXPECT_EQ(wrapper().searchForDuplicateEntryInTypesWithUID(QStringLiteral("Insurance"), kUnknownUID), 1);
}

TEST(TypeCategoryWebLoginTest, WebLoginIsRecognisedByTheTypeName)
{
    EXPECT_TRUE(TessarinDataBaseWrapper::isWebLogin(QVariantMap{{kRecordType, LocalizedNames::webLogins()}}));
    EXPECT_FALSE(TessarinDataBaseWrapper::isWebLogin(QVariantMap{{kRecordType, QStringLiteral("web logins")}}));
    EXPECT_FALSE(TessarinDataBaseWrapper::isWebLogin(QVariantMap()));
}

TEST_F(TypeCategoryFixture, NamesFindTheFirstExactMatchOnly)
{
    const auto type = wrapper().typeWithName(QStringLiteral("Web Logins"));
    ASSERT_TRUE(type);
    EXPECT_EQ(type->value(kItemUID).toString(), kWebLoginsUID);
    EXPECT_EQ(wrapper().categoryUIDWithName(QStringLiteral("Personal")), kPersonalUID);
    EXPECT_EQ(wrapper().categoryUIDWithName(QStringLiteral("Unfiled")), kUnfiledUIDText);
    // Letter case, spaces and the empty name all miss.
    for (const QString& name : {QStringLiteral("web logins"), QStringLiteral("Web Logins "), QString()})
        EXPECT_FALSE(wrapper().typeWithName(name)) << name.toStdString();
    for (const QString& name : {QStringLiteral("personal"), QStringLiteral("Nowhere"), QString()})
        EXPECT_TRUE(wrapper().categoryUIDWithName(name).isNull()) << name.toStdString();
}
