#include "sync/MobileDbFixture.h"

#include "facade/StoredItemKeys.h"

class MobileCategoriesTypesTest : public MobileDbFixture {
protected:
    std::shared_ptr<TSNCategory> banking() const { return m_db->categoryWithUID(QString::fromLatin1(kCategoryUID)); }
    std::shared_ptr<TSNType> card() const { return m_db->typeWithUID(QString::fromLatin1(kTypeUID)); }
    static std::vector<QStringList> log()
    {
        return rows(QStringLiteral("select UID, TABLETYPE, OPTYPE from DATABASEBACKUPTABLE"));
    }
};

TEST_F(MobileCategoriesTypesTest, AddingAStoredUIDKeepsTheRowAndTakesTheObject)
{
    for (const bool fromServer : {false, true}) {
        SCOPED_TRACE(fromServer);
        open(sample());
        auto category = std::make_shared<TSNCategory>();
        category->setMCategoryUID(QString::fromLatin1(kCategoryUID));
        category->setMCategoryName(QStringLiteral("Other"));
        category->setTimeStamp(999);
        category->setMIsFromServer(fromServer);
        auto type = TSNType::createType();
        type->setMTypeUID(QString::fromLatin1(kTypeUID));
        type->setMTypeName(QStringLiteral("Other type"));
        type->setMIsFromServer(fromServer);
        EXPECT_EQ(m_db->addCategory(category), TSNDataBase::kDone);
        EXPECT_EQ(m_db->addType(type), TSNDataBase::kDone);
        EXPECT_EQ(rows(QStringLiteral("select NAME, DATESTAMP from CATAGORIESTABLE")),
            (std::vector<QStringList>{{QStringLiteral("Banking"), QStringLiteral("100.5")}}));
        EXPECT_EQ(
            rows(QStringLiteral("select NAME from TYPESTABLE")), (std::vector<QStringList>{{QStringLiteral("Card")}}));
        EXPECT_EQ(banking(), category);
        EXPECT_EQ(card(), type);
        if (fromServer)
            EXPECT_TRUE(log().empty());
        else
            EXPECT_EQ(log(),
                (std::vector<QStringList>{{QString::fromLatin1(kCategoryUID), QStringLiteral("2"), QStringLiteral("1")},
                    {QString::fromLatin1(kTypeUID), QStringLiteral("3"), QStringLiteral("1")}}));
        EXPECT_EQ(m_db->addCategory(nullptr), TSNDataBase::kNoItem);
        EXPECT_EQ(m_db->addType(nullptr), TSNDataBase::kNoItem);
    }
}

TEST_F(MobileCategoriesTypesTest, ReplacingWithTheStoredNameIsRefusedAndRefillsTheObject)
{
    open(sample());
    // A new object for the stored UID with the stored name: the stored object counts as another one.
    auto category = std::make_shared<TSNCategory>();
    category->setMCategoryUID(QString::fromLatin1(kCategoryUID));
    category->setMCategoryName(QStringLiteral("Banking"));
    category->setTimeStamp(5000);
    EXPECT_EQ(m_db->replaceCategory(category), TSNDataBase::kDuplicateName);
    EXPECT_EQ(category->timeStamp(), 100.5);
    EXPECT_EQ(rows(QStringLiteral("select DATESTAMP from CATAGORIESTABLE")).at(0).at(0), QStringLiteral("100.5"));
    EXPECT_NE(banking(), category);

    auto type = std::make_shared<TSNType>(*card());
    type->setMTypeMask(0);
    type->setField(3, QStringLiteral("changed"));
    type->setTimeStamp(5000);
    EXPECT_EQ(m_db->replaceType(type), TSNDataBase::kDuplicateName);
    EXPECT_EQ(type->mTypeMask(), 5);
    EXPECT_EQ(type->field(3), QStringLiteral("Label 3"));
    EXPECT_EQ(type->timeStamp(), 200.25);

    // Renaming onto another category's name writes nothing.
    auto other = TSNCategory::createCategory();
    other->setMCategoryName(QStringLiteral("Travel"));
    ASSERT_EQ(m_db->addCategory(other), TSNDataBase::kDone);
    const auto before = rows(QStringLiteral("select * from CATAGORIESTABLE order by UID"));
    const auto logBefore = log();
    banking()->setMCategoryName(QStringLiteral("Travel"));
    EXPECT_EQ(m_db->replaceCategory(banking()), TSNDataBase::kDuplicateName);
    EXPECT_EQ(banking()->mCategoryName(), QStringLiteral("Banking"));
    EXPECT_EQ(rows(QStringLiteral("select * from CATAGORIESTABLE order by UID")), before);
    EXPECT_EQ(log(), logBefore);
    EXPECT_TRUE(m_db->readAllEditedCategoriesFromDB().isEmpty());
    EXPECT_EQ(m_db->replaceCategory(nullptr), TSNDataBase::kNoItem);
    EXPECT_EQ(m_db->resetType(nullptr), TSNDataBase::kNoItem);
}

TEST_F(MobileCategoriesTypesTest, ReplacingWritesTheRowAndRecordsTheEditEvenWithoutARow)
{
    open(sample());
    banking()->setMCategoryName(QStringLiteral("Bank"));
    banking()->setTimeStamp(700);
    EXPECT_EQ(m_db->replaceCategory(banking()), TSNDataBase::kDone);
    EXPECT_EQ(rows(QStringLiteral("select NAME, DATESTAMP from CATAGORIESTABLE")),
        (std::vector<QStringList>{{QStringLiteral("Bank"), QStringLiteral("700")}}));
    EXPECT_EQ(m_db->readAllEditedCategoriesFromDB(), QStringList{QString::fromLatin1(kCategoryUID)});

    auto loose = TSNType::createType();
    loose->setMTypeName(QStringLiteral("Nowhere"));
    EXPECT_EQ(m_db->replaceType(loose), TSNDataBase::kDone);
    EXPECT_TRUE(rows(QStringLiteral("select * from TYPESTABLE where UID = '%1'").arg(loose->mTypeUID())).empty());
    EXPECT_EQ(m_db->readAllEditedTypesFromDB(), QStringList{loose->mTypeUID()});
    EXPECT_EQ(rows(QStringLiteral("select OPTYPE from DATABASEBACKUPTABLE where UID = '%1'").arg(loose->mTypeUID())),
        (std::vector<QStringList>{{QStringLiteral("2")}}));
    EXPECT_FALSE(m_db->typeWithUID(loose->mTypeUID()));
    EXPECT_FALSE(m_db->sql().inTransaction());

    m_db->sql().failStatementForTesting(1);
    EXPECT_EQ(m_db->replaceType(card()), TSNDataBase::kStatementFailed);
    EXPECT_FALSE(m_db->sql().inTransaction());
}

TEST_F(MobileCategoriesTypesTest, RemovingUnfiledChangesNothing)
{
    open(sample());
    const auto before = rows(QStringLiteral("select * from RECORDSTABLE order by UID"));
    const int statements = m_db->sql().statementCount();
    EXPECT_EQ(m_db->removeCategory(TSNCategory::UnfiledCategory()), TSNDataBase::kNoItem);
    EXPECT_EQ(m_db->removeType(TSNType::UnfiledType()), TSNDataBase::kNoItem);
    EXPECT_EQ(m_db->removeCategory(nullptr), TSNDataBase::kNoItem);
    EXPECT_EQ(m_db->sql().statementCount(), statements);
    EXPECT_TRUE(m_db->categoryWithUID(kUnfiledUIDText));
    EXPECT_TRUE(m_db->typeWithUID(kUnfiledUIDText));
    EXPECT_EQ(rows(QStringLiteral("select * from RECORDSTABLE order by UID")), before);
}

TEST_F(MobileCategoriesTypesTest, RemovingACategoryMovesItsRecordsToUnfiled)
{
    MobileDbBuilder builder = sample();
    MobileDbBuilder::Record third = builder.records[0];
    third.uid = QStringLiteral("F6F6F6F6F6F6F6F6");
    third.duid = 1003;
    builder.records.push_back(third);
    open(builder);
    const auto category = banking();
    EXPECT_EQ(m_db->removeCategory(category), TSNDataBase::kDone);
    EXPECT_EQ(rows(QStringLiteral("select distinct CATEGORYUID from RECORDSTABLE")),
        (std::vector<QStringList>{{kUnfiledUIDText}}));
    for (const auto& record : m_db->mRecords())
        EXPECT_EQ(record->mCategory(), TSNCategory::UnfiledCategory());
    EXPECT_TRUE(rows(QStringLiteral("select * from CATAGORIESTABLE")).empty());
    EXPECT_EQ(m_db->readAllDeletedCategoriesFromDB(), QStringList{QString::fromLatin1(kCategoryUID)});
    EXPECT_FALSE(banking());
    EXPECT_EQ(log(),
        (std::vector<QStringList>{{QString::fromLatin1(kCategoryUID), QStringLiteral("2"), QStringLiteral("3")}}));
    EXPECT_FALSE(m_db->sql().inTransaction());
}

TEST_F(MobileCategoriesTypesTest, ARecordThatCannotMoveKeepsTheTypeRowYetTheTypeIsGone)
{
    open(sample());
    const auto type = card();
    // The change-log row, then the first record's move.
    m_db->sql().failStatementForTesting(2);
    EXPECT_EQ(m_db->removeType(type), TSNDataBase::kStatementFailed);
    EXPECT_EQ(rows(QStringLiteral("select UID from TYPESTABLE")),
        (std::vector<QStringList>{{QString::fromLatin1(kTypeUID)}}));
    EXPECT_EQ(m_db->readAllDeletedTypesFromDB(), QStringList{QString::fromLatin1(kTypeUID)});
    EXPECT_FALSE(card());
    // The other record moved, in the file and in memory; the first moved in memory only.
    EXPECT_EQ(rows(QStringLiteral("select TYPEUID from RECORDSTABLE order by UID")),
        (std::vector<QStringList>{{QString::fromLatin1(kTypeUID)}, {kUnfiledUIDText}}));
    for (const auto& record : m_db->mRecords())
        EXPECT_EQ(record->mType(), TSNType::UnfiledType());
    EXPECT_FALSE(m_db->sql().inTransaction());

    // The row's own delete failing answers at once: not recorded, still in the map.
    open(sample());
    m_db->sql().failStatementForTesting(4);
    EXPECT_EQ(m_db->removeType(card()), TSNDataBase::kStatementFailed);
    EXPECT_TRUE(card());
    EXPECT_TRUE(m_db->readAllDeletedTypesFromDB().isEmpty());
}

TEST_F(MobileCategoriesTypesTest, LookUpsAndDuplicateTests)
{
    open(sample());
    EXPECT_FALSE(m_db->categoryWithUID(QStringLiteral("9999999999999999")));
    EXPECT_FALSE(m_db->typeWithUID(QString::fromLatin1(kCategoryUID)));
    EXPECT_FALSE(m_db->dulicateCategoryFound(*banking()));
    auto copy = std::make_shared<TSNCategory>(*banking());
    EXPECT_TRUE(m_db->dulicateCategoryFound(*copy));
    copy->setMCategoryName(QStringLiteral("banking"));
    EXPECT_FALSE(m_db->dulicateCategoryFound(*copy));
    EXPECT_FALSE(m_db->dulicateTypeFound(*card()));
    EXPECT_TRUE(m_db->dulicateTypeFound(TSNType(*card())));
}
