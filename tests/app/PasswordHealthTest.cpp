#include "app/PasswordHealth.h"
#include "app/TSNDashboardFeedbackView.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "portable/TessarinDatabaseFormat.h"
#include "support/GuiFixture.h"
#include "support/TempHomeFixture.h"
#include "widgets/TSNButton.h"
#include "widgets/TSNCircularProgressView.h"
#include "widgets/TSNTextField.h"

#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(PasswordHealthRules, WeakPasswords)
{
    const struct {
        const char16_t* password;
        bool weak;
    } cases[] = {
        {u"abc123", false}, {u"a1b2c3d4", false}, {u"ab1", true}, {u"abcd1", true}, {u"12345", true}, {u"", true},
        {u"abcdefghijkl", true}, {u"1234-5678!?", true}, {u"\u00dcn\u00efc\u00f6de1", false},
        {u"secret\u0663", false}, // an Arabic-Indic three is a decimal digit
        {u"\u0661\u0662\u0663\u0664\u0665\u0666", true},
        {u"e\u0301\u0301\u0301\u03019", false}, // combining marks count with the letters
        {u"\U0001D400\U0001D401\U0001D4022", false}, // letters beyond the first plane, six UTF-16 units with the digit
        {u"\U0001D4002", true}, // three units
    };
    for (const auto& c : cases) {
        const QString password = QString::fromUtf16(c.password);
        EXPECT_EQ(PasswordHealth::isWeakPassword(password), c.weak) << password.toStdString();
    }
}

TEST(PasswordHealthRules, OldModificationDates)
{
    const QDateTime limit(QDate(2020, 3, 15), QTime(12, 0), QTimeZone::utc());
    const struct {
        const char* text;
        bool before;
    } cases[] = {
        {"2020-03-15 11:59:59 +0000", true},
        {"2020-03-15 12:00:00 +0000", false},
        {"2020-03-15 13:30:00 +0200", true}, // 11:30 UTC
        {"2020-03-15 10:30:00 -0200", false}, // 12:30 UTC
        {"2019-01-01 00:00:00 +0100", true},
        {"2019-01-01 00:00:00", false},
        {"March 05,2004", false},
        {"", false},
        {"2019-02-30 00:00:00 +0000", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PasswordHealth::isModifiedBefore(QString::fromLatin1(c.text), limit.toMSecsSinceEpoch()), c.before)
            << c.text;
}

// An empty installation whose records each test adds, read on a fixed day.
class PasswordHealthFixture : public TempHomeFixture {
protected:
    static inline const QDateTime kNow{QDate(2021, 3, 15), QTime(12, 0), Qt::LocalTime};

    void SetUp() override
    {
        TempHomeFixture::SetUp();
        installation =
            std::make_unique<GuiFixture>(GuiFixture::Options{.masterPassword = {}, .installationOnly = true});
        facade().addTypesAndCategories();
    }
    void TearDown() override
    {
        installation.reset();
        TempHomeFixture::TearDown();
    }

    TessarinDataBaseWrapper& facade() { return installation->wrapper(); }

    // A record of the type with its title, password and modification date ("Field 10"); modified now by default.
    std::uint32_t add(const QString& title, const QString& password, const QString& typeUID = GuiFixture::kWebLoginsUID,
        const QString& modified = QString(), bool localOnly = false)
    {
        QVariantMap record{{kRecordTypeUID, typeUID}, {kRecordCategoryUID, GuiFixture::kPersonalUID}};
        for (int i = 0; i < kFieldCount; ++i)
            record.insert(fieldKey(i), QString());
        record.insert(fieldKey(0), title);
        record.insert(fieldKey(2), password);
        record.insert(fieldKey(kFieldCount - 1), modified.isNull() ? monthsAgo(0) : modified);
        if (localOnly) {
            record.insert(kRecordIsLocalOnly, 1);
            record.insert(kRecordFlags, int(kDBAttrLocalOnly));
        }
        EXPECT_EQ(facade().addNewItem(record), FacadeResult::Success) << title.toStdString();
        return std::uint32_t(facade().numberOfRecords() - 1);
    }

    static QString monthsAgo(int months)
    {
        const QDateTime date = kNow.addMonths(-months);
        const int offset = date.offsetFromUtc() / 60;
        return date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
            + QStringLiteral(" %1%2%3")
                  .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                  .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
                  .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'));
    }

    PasswordHealth::Sets compute() { return PasswordHealth::compute(facade(), kNow); }

    static TKIndexSet setOf(std::initializer_list<std::uint32_t> items)
    {
        TKIndexSet set;
        for (const std::uint32_t item : items)
            set.addIndex(item);
        return set;
    }

    std::unique_ptr<GuiFixture> installation;
};

TEST_F(PasswordHealthFixture, RepeatsListTheFirstHolderThenEachLaterOne)
{
    // Added out of title order: the query reads them by title.
    const std::uint32_t c = add("C shop", "Shared-pass-1");
    const std::uint32_t a = add("A bank", "Shared-pass-1");
    const std::uint32_t d = add("D own", "Own-pass-2");
    const std::uint32_t b = add("B mail", "Shared-pass-1");
    const PasswordHealth::Sets sets = compute();
    EXPECT_EQ(sets.webLogins, 4);
    EXPECT_EQ(sets.repeated, setOf({a, b, c}));
    (void)d;

    // A second repeated password appends its first holder when it is met again.
    const std::uint32_t e = add("E forum", "Own-pass-2");
    EXPECT_EQ(compute().repeated, setOf({a, b, c, d, e}));
}

TEST_F(PasswordHealthFixture, EqualTitlesKeepTheListOrderAmongOtherTypes)
{
    const std::uint32_t first = add("Same", "Shared-pass-1");
    add("Same", "Shared-pass-1", GuiFixture::kInsuranceUID);
    const std::uint32_t second = add("Same", "Shared-pass-1");
    const std::uint32_t third = add("same", "Shared-pass-1");
    EXPECT_EQ(compute().repeated, setOf({first, second, third}));
}

TEST_F(PasswordHealthFixture, LetterCaseMakesPasswordsDiffer)
{
    add("A", "Secret-Pass-9");
    add("B", "secret-pass-9");
    const PasswordHealth::Sets sets = compute();
    EXPECT_EQ(sets.repeated.count(), 0);
    EXPECT_EQ(sets.weak.count(), 0);
}

TEST_F(PasswordHealthFixture, OldAfterTwelveMonthsAndOtherTypesIgnored)
{
    const std::uint32_t old = add("A old", "Strong-pass-1", GuiFixture::kWebLoginsUID, monthsAgo(13));
    add("B recent", "Strong-pass-2", GuiFixture::kWebLoginsUID, monthsAgo(11));
    add("C unreadable", "Strong-pass-3", GuiFixture::kWebLoginsUID, QStringLiteral("sometime last year"));
    // Another type with a weak, repeated, old third field counts nowhere.
    add("D insurance", "x", GuiFixture::kInsuranceUID, monthsAgo(30));
    add("E insurance", "x", GuiFixture::kInsuranceUID, monthsAgo(30));
    const PasswordHealth::Sets sets = compute();
    EXPECT_EQ(sets.webLogins, 3);
    EXPECT_EQ(sets.old, setOf({old}));
    EXPECT_EQ(sets.repeated.count(), 0);
    EXPECT_EQ(sets.weak.count(), 0);
}

TEST_F(PasswordHealthFixture, LocalOnlyFilterCountsOnlyLocalOnlyWebLogins)
{
    add("A", "weak");
    const std::uint32_t local = add("B", "weak", GuiFixture::kWebLoginsUID, QString(), true);
    facade().setIsLocalOnlySelected(true);
    const PasswordHealth::Sets sets = compute();
    facade().setIsLocalOnlySelected(false);
    EXPECT_EQ(sets.webLogins, 1);
    EXPECT_EQ(sets.weak, setOf({local}));
    EXPECT_EQ(sets.repeated.count(), 0);
    EXPECT_EQ(compute().webLogins, 2);
}

TEST_F(PasswordHealthFixture, KindsAnswerTheirSetAndNoneBeyond)
{
    const std::uint32_t a = add("A", "abc", GuiFixture::kWebLoginsUID, monthsAgo(20));
    const std::uint32_t b = add("B", "abc");
    const PasswordHealth::Sets sets = compute();
    EXPECT_EQ(sets.ofKind(PasswordHealth::kRepeated), setOf({a, b}));
    EXPECT_EQ(sets.ofKind(PasswordHealth::kWeak), setOf({a, b}));
    EXPECT_EQ(sets.ofKind(PasswordHealth::kOld), setOf({a}));
    EXPECT_FALSE(sets.ofKind(3));
    EXPECT_FALSE(sets.ofKind(-1));
}

// The panel over the same installation, its lists shown through a recorder.
class FeedbackViewFixture : public PasswordHealthFixture {
protected:
    void SetUp() override
    {
        PasswordHealthFixture::SetUp();
        TSNDashboardFeedbackView::Sources sources;
        sources.facade = [this]() -> TessarinDataBaseWrapper& { return facade(); };
        sources.now = [] { return kNow; };
        sources.showList = [this](const TKIndexSet& items, int kind) { shown.append({items, kind}); };
        view = std::make_unique<TSNDashboardFeedbackView>(sources);
    }
    void TearDown() override
    {
        view.reset();
        PasswordHealthFixture::TearDown();
    }

    QString valueText(int kind) const { return view->block(kind).value->stringValue(); }

    std::unique_ptr<TSNDashboardFeedbackView> view;
    QList<std::pair<TKIndexSet, int>> shown;
};

TEST_F(FeedbackViewFixture, BlocksShowCountsOfTheWebLogins)
{
    const std::uint32_t a = add("A", "Shared-pass-1");
    const std::uint32_t b = add("B", "Shared-pass-1");
    const std::uint32_t c = add("C", "Shared-pass-1", GuiFixture::kWebLoginsUID, monthsAgo(13));
    add("D", "Own-pass-2");
    view->configureUI();

    EXPECT_EQ(valueText(PasswordHealth::kRepeated), "3 out of 4 web logins");
    EXPECT_EQ(valueText(PasswordHealth::kWeak), "0 out of 4 web logins");
    EXPECT_EQ(valueText(PasswordHealth::kOld), "1 out of 4 web logins");
    EXPECT_EQ(view->repeatedPasswordRecords(), setOf({a, b, c}));
    const TSNDashboardFeedbackView::Block& repeated = view->block(PasswordHealth::kRepeated);
    EXPECT_TRUE(repeated.viewButton->isEnabled());
    EXPECT_FALSE(view->block(PasswordHealth::kWeak).viewButton->isEnabled());
    EXPECT_EQ(repeated.status->count(), 3);
    EXPECT_DOUBLE_EQ(repeated.status->progress(), double(3.0f / 4.0f));
    EXPECT_DOUBLE_EQ(view->block(PasswordHealth::kOld).status->progress(), double(1.0f / 4.0f));
    EXPECT_EQ(view->block(PasswordHealth::kWeak).status->progress(), 0);

    // The buttons list their set under their kind.
    view->resize(660, 190);
    QTest::mouseClick(repeated.viewButton, Qt::LeftButton);
    view->showOldPasswords();
    view->showWeakPasswords();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown.at(0), std::make_pair(setOf({a, b, c}), 0));
    EXPECT_EQ(shown.at(1), std::make_pair(setOf({c}), 2));
    EXPECT_EQ(shown.at(2), std::make_pair(TKIndexSet(), 1));
}

TEST_F(FeedbackViewFixture, NoRecordsAndNoWebLogins)
{
    view->configureUI();
    for (int kind : {0, 1, 2}) {
        EXPECT_EQ(valueText(kind), TSNDashboardFeedbackView::kNoRecords);
        EXPECT_FALSE(view->block(kind).viewButton->isEnabled());
        EXPECT_EQ(view->block(kind).status->count(), 0);
        EXPECT_EQ(view->block(kind).status->progress(), 0);
    }

    add("Insurance", "x", GuiFixture::kInsuranceUID);
    view->loadFeedbackData();
    for (int kind : {0, 1, 2}) {
        EXPECT_EQ(valueText(kind), "0 out of 0 web logins");
        EXPECT_FALSE(view->block(kind).viewButton->isEnabled());
    }

    // Every record deleted: back to "No records", the sets emptied.
    const std::uint32_t a = add("A", "weak");
    EXPECT_EQ(view->computeFeedBackData(PasswordHealth::kWeak), setOf({a}));
    TKIndexSet all = setOf({0, 1});
    ASSERT_EQ(facade().removeItemAtIndexes(all), FacadeResult::Success);
    EXPECT_EQ(view->computeFeedBackData(PasswordHealth::kWeak), TKIndexSet());
    EXPECT_FALSE(view->computeFeedBackData(3));
    for (int kind : {0, 1, 2})
        EXPECT_EQ(valueText(kind), TSNDashboardFeedbackView::kNoRecords);
    EXPECT_EQ(view->weakPasswordRecords().count(), 0);
}

// Web logins without a password (no password to repeat or to be weak) beside ones with a password, as the panel
// shows them; the records are added in title order, so the sets list them by the indexes given.
struct EmptyPasswordRow {
    const char* name;
    std::vector<const char*> passwords; // the web logins A, B, C… in that order
    int repeated;
    int weak;
    std::vector<std::uint32_t> repeatedItems;
    std::vector<std::uint32_t> weakItems;
};

class EmptyPasswordHealthTest : public FeedbackViewFixture, public ::testing::WithParamInterface<EmptyPasswordRow> { };

TEST_P(EmptyPasswordHealthTest, ALoginWithoutAPasswordIsNeitherRepeatedNorWeak)
{
    const EmptyPasswordRow& row = GetParam();
    for (std::size_t i = 0; i < row.passwords.size(); ++i)
        add(QString(QChar(u'A' + int(i))), QString::fromUtf8(row.passwords[i]));
    view->configureUI();
    const int total = int(row.passwords.size());
    const auto figure = [total](int count) { return QStringLiteral("%1 out of %2 web logins").arg(count).arg(total); };
    EXPECT_EQ(valueText(PasswordHealth::kRepeated), figure(row.repeated));
    EXPECT_EQ(valueText(PasswordHealth::kWeak), figure(row.weak));
    EXPECT_EQ(view->block(PasswordHealth::kRepeated).viewButton->isEnabled(), row.repeated > 0);
    EXPECT_EQ(view->block(PasswordHealth::kWeak).viewButton->isEnabled(), row.weak > 0);
    const auto asSet = [](const std::vector<std::uint32_t>& items) {
        TKIndexSet set;
        for (const std::uint32_t item : items)
            set.addIndex(item);
        return set;
    };
    EXPECT_EQ(view->repeatedPasswordRecords(), asSet(row.repeatedItems));
    EXPECT_EQ(view->weakPasswordRecords(), asSet(row.weakItems));
}

INSTANTIATE_TEST_SUITE_P(Records, EmptyPasswordHealthTest,
    ::testing::Values(EmptyPasswordRow{"OneEmpty", {""}, 0, 0, {}, {}},
        EmptyPasswordRow{"RepeatedEmpty", {"", "", ""}, 0, 0, {}, {}},
        EmptyPasswordRow{"WeakBesideEmpty", {"", "abc", ""}, 0, 1, {}, {1}},
        EmptyPasswordRow{"RepeatedRealBesideEmpty", {"", "Shared-pass-1", "", "Shared-pass-1"}, 2, 0, {1, 3}, {}},
        EmptyPasswordRow{"FiveEmptyOfSix", {"", "", "Own-pass-7", "", "", ""}, 0, 0, {}, {}}),
    [](const ::testing::TestParamInfo<EmptyPasswordRow>& testCase) { return std::string(testCase.param.name); });

} // namespace
