#include "sync/MobileSql.h"
#include "support/MobileDbBuilder.h"
#include "support/TempHomeFixture.h"

#include <QSqlDatabase>
#include <QSqlQuery>

class MobileSqlTest : public TempHomeFixture {
protected:
    void SetUp() override
    {
        TempHomeFixture::SetUp();
        ASSERT_TRUE(m_sql.open(file()));
        ASSERT_TRUE(m_sql.update(QStringLiteral("create table T (Name text UNIQUE, Amount integer)")));
    }
    QString file() const { return homePath(QStringLiteral("mobile.db")); }
    std::vector<QStringList> otherConnection(const QString& sql) const { return MobileDbBuilder::read(file(), sql); }

    MobileSql m_sql;
};

TEST_F(MobileSqlTest, BindsMustMatchAndColumnsAreFoundWhateverTheirCase)
{
    struct BindCase {
        const char* name;
        QVariantList binds;
        bool stored;
    };
    const BindCase cases[] = {
        {"too few", {QStringLiteral("a")}, false},
        {"too many", {QStringLiteral("a"), 1, 2}, false},
        {"a missing value", {QStringLiteral("a"), QVariant()}, false},
        {"matching", {QStringLiteral("a"), 1}, true},
    };
    for (const BindCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_sql.update(QStringLiteral("insert into T (Name, Amount) values (?, ?)"), c.binds), c.stored);
        EXPECT_EQ(m_sql.lastErrorCode() == 0, c.stored);
    }
    EXPECT_FALSE(m_sql.update(QStringLiteral("insert into MISSING values (?)"), {1}));
    EXPECT_NE(m_sql.lastErrorCode(), 0);
    EXPECT_FALSE(m_sql.lastErrorMessage().isEmpty());
    std::optional<MobileSql::Rows> rows = m_sql.query(QStringLiteral("select Name, Amount from T"));
    ASSERT_TRUE(rows);
    ASSERT_TRUE(rows->next());
    EXPECT_EQ(rows->value(QStringLiteral("NAME")), QStringLiteral("a"));
    EXPECT_EQ(rows->value(QStringLiteral("amount")).toInt(), 1);
    EXPECT_FALSE(rows->value(QStringLiteral("missing")).isValid());
    EXPECT_FALSE(rows->next());
    EXPECT_EQ(m_sql.tableCount(), 1);
}

// Updates run on kept statements of their own; every kind of value must be stored as the Qt driver, which the
// queries read through, stores it.
TEST_F(MobileSqlTest, UpdatesStoreEveryKindOfValueAsTheDriverDoes)
{
    const std::pair<const char*, QVariant> cases[] = {
        {"null text", QString()},
        {"empty text", QStringLiteral("")},
        {"text", QStringLiteral("Gr\u00fc\u00dfe")},
        {"null bytes", QByteArray()},
        {"empty bytes", QByteArray("", 0)},
        {"bytes", QByteArray("\x01\x00\xff", 3)},
        {"true", true},
        {"int", -7},
        {"long", qint64(1) << 40},
        {"unsigned", 4000000000u},
        {"double", 1.25},
        {"unsigned long", quint64(5)},
    };
    ASSERT_TRUE(m_sql.update(QStringLiteral("create table V (Kind text, Way text, X)")));
    {
        QSqlDatabase driver =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("MobileSqlTestDriver"));
        driver.setDatabaseName(file());
        ASSERT_TRUE(driver.open());
        for (const auto& [kind, value] : cases) {
            ASSERT_TRUE(m_sql.update(
                QStringLiteral("insert into V values (?, 'kept', ?)"), {QString::fromLatin1(kind), value}));
            QSqlQuery query(driver);
            ASSERT_TRUE(query.prepare(QStringLiteral("insert into V values (?, 'driver', ?)")));
            query.addBindValue(QString::fromLatin1(kind));
            query.addBindValue(value);
            ASSERT_TRUE(query.exec()) << kind;
        }
        driver.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("MobileSqlTestDriver"));
    for (const auto& [kind, value] : cases) {
        SCOPED_TRACE(kind);
        const QString stored = QStringLiteral("select typeof(X), quote(X) from V where Kind = '%1' and Way = '%2'");
        const auto kept = otherConnection(stored.arg(QLatin1String(kind), QStringLiteral("kept")));
        EXPECT_EQ(kept, otherConnection(stored.arg(QLatin1String(kind), QStringLiteral("driver"))));
        EXPECT_EQ(kept.size(), 1u);
    }
}

TEST_F(MobileSqlTest, OneStatementATextAndKeptStatementsEndWithTheConnection)
{
    EXPECT_FALSE(m_sql.update(QStringLiteral("insert into T values ('a', 1); insert into T values ('b', 2)")));
    EXPECT_NE(m_sql.lastErrorCode(), 0);
    EXPECT_TRUE(otherConnection(QStringLiteral("select Name from T")).empty());
    const QString insert = QStringLiteral("insert into T values (?, ?)");
    ASSERT_TRUE(m_sql.update(insert, {QStringLiteral("before"), 1}));
    m_sql.close();
    EXPECT_FALSE(m_sql.update(insert, {QStringLiteral("closed"), 2}));
    ASSERT_TRUE(m_sql.open(file()));
    ASSERT_TRUE(m_sql.update(insert, {QStringLiteral("after"), 3}));
    EXPECT_EQ(otherConnection(QStringLiteral("select Name from T order by Amount")),
        (std::vector<QStringList>{{QStringLiteral("before")}, {QStringLiteral("after")}}));
}

TEST_F(MobileSqlTest, AFaultWhileRunningThrowsAndTheTransactionIsStillCommitted)
{
    try {
        const MobileSql::Transaction transaction(m_sql);
        ASSERT_TRUE(m_sql.update(QStringLiteral("insert into T values (?, ?)"), {QStringLiteral("kept"), 1}));
        m_sql.update(QStringLiteral("insert into T values (?, ?)"), {QStringLiteral("kept"), 2});
        ADD_FAILURE() << "the duplicate was stored";
    } catch (const SqlFault&) {
    }
    EXPECT_FALSE(m_sql.inTransaction());
    EXPECT_EQ(otherConnection(QStringLiteral("select Name, Amount from T")),
        (std::vector<QStringList>{{QStringLiteral("kept"), QStringLiteral("1")}}));
}

TEST_F(MobileSqlTest, TransactionsNestAndOnlyTheOutermostReachesTheFile)
{
    ASSERT_TRUE(m_sql.beginTransaction());
    ASSERT_TRUE(m_sql.beginTransaction());
    ASSERT_TRUE(m_sql.update(QStringLiteral("insert into T values (?, ?)"), {QStringLiteral("inner"), 1}));
    ASSERT_TRUE(m_sql.commit());
    EXPECT_TRUE(m_sql.inTransaction());
    // The exclusive transaction still holds the file: another connection reads nothing.
    EXPECT_TRUE(otherConnection(QStringLiteral("select Name from T")).empty());
    ASSERT_TRUE(m_sql.commit());
    EXPECT_FALSE(m_sql.inTransaction());
    EXPECT_EQ(
        otherConnection(QStringLiteral("select Name from T")), (std::vector<QStringList>{{QStringLiteral("inner")}}));
    EXPECT_FALSE(m_sql.commit());
}

TEST_F(MobileSqlTest, TheSeamFailsTheChosenStatement)
{
    const int before = m_sql.statementCount();
    m_sql.failStatementForTesting(2);
    EXPECT_TRUE(m_sql.update(QStringLiteral("insert into T values (?, ?)"), {QStringLiteral("1"), 1}));
    EXPECT_FALSE(m_sql.update(QStringLiteral("insert into T values (?, ?)"), {QStringLiteral("2"), 2}));
    EXPECT_TRUE(m_sql.update(QStringLiteral("insert into T values (?, ?)"), {QStringLiteral("3"), 3}));
    EXPECT_EQ(m_sql.statementCount(), before + 3);
    m_sql.failStatementForTesting(1, MobileSql::Failure::Fault);
    EXPECT_THROW(m_sql.update(QStringLiteral("insert into T values (?, ?)"), {QStringLiteral("4"), 4}), SqlFault);
    m_sql.failStatementForTesting(1, MobileSql::Failure::Fault);
    std::optional<MobileSql::Rows> rows = m_sql.query(QStringLiteral("select Name from T"));
    ASSERT_TRUE(rows);
    EXPECT_THROW(rows->next(), SqlFault);
    EXPECT_EQ(otherConnection(QStringLiteral("select count(*) from T")).at(0).at(0), QStringLiteral("2"));
}

TEST_F(MobileSqlTest, TheConnectionTrustsNoSchemaAndLoadsNoExtension)
{
    std::optional<MobileSql::Rows> trusted = m_sql.query(QStringLiteral("PRAGMA trusted_schema"));
    ASSERT_TRUE(trusted && trusted->next());
    EXPECT_EQ(trusted->value(QStringLiteral("trusted_schema")).toInt(), 0);
    bool loaded = false;
    try {
        std::optional<MobileSql::Rows> rows =
            m_sql.query(QStringLiteral("select load_extension(?)"), {homePath(QStringLiteral("none.so"))});
        loaded = rows && rows->next();
    } catch (const SqlFault&) {
    }
    EXPECT_FALSE(loaded);
}
