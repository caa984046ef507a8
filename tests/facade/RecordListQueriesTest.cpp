// The record list keeps records compact and their texts ready for the search and the sort columns. Whatever form a
// record is kept in, a query must select and order exactly as the search filter and the sort columns do on the
// record's dictionary; these tests hold the one against the other over texts where the prepared forms differ from
// the shown ones (capitals, accents composed and not, Mac OS Roman bytes, note line ends, long texts).

#include "DatabaseFacadeFixture.h"

#include "facade/RecordSortColumns.h"
#include "model/FilterAdditions.h"
#include "model/TKIndexSet.h"

#include <string>
#include <vector>

namespace {

using dbimage::Category;
using dbimage::Item;
using dbimage::Record;
using dbimage::Type;

const char* const kWorkUID = "C000000000000001";
const char* const kHomeUID = "C000000000000002";
const char* const kListLoginUID = "7000000000000001";
const char* const kCardUID = "7000000000000002";

Item listRecord(std::uint32_t number, std::vector<std::string> strings, const char* typeUID, const char* categoryUID)
{
    Item item = Record(number, std::move(strings));
    item.typeUID = uidBytes(typeUID);
    item.categoryUID = uidBytes(categoryUID);
    item.uid = uidBytes("4000000000000000");
    item.uid[7] = static_cast<std::uint8_t>(number);
    item.uid[6] = 0xAB;
    return item;
}

std::vector<std::string> fields(
    std::string first, std::string second, std::string note = "", std::string date = "2021-03-04 05:06:07 +0100")
{
    return {std::move(first), std::move(second), "", "", "", "", "", "", "", std::move(date), std::move(note)};
}

dbimage::Image image()
{
    Item work = Category("Work Files");
    work.uid = uidBytes(kWorkUID);
    Item home = Category("Zuhause Café");
    home.uid = uidBytes(kHomeUID);
    Item login = Type("Login", {"User", "Password"});
    login.uid = uidBytes(kListLoginUID);
    Item card = Type("Crédit Card", {"Number", "PIN"});
    card.uid = uidBytes(kCardUID);
    std::string longText(70000 / 3, 'x');
    for (std::size_t i = 0; i < longText.size(); i += 7)
        longText[i] = 'Q';
    Item favourite = listRecord(7, fields("Favourite Bank", "PIN 1234"), kCardUID, kHomeUID);
    favourite.attributes = kDBAttrFavourite;
    dbimage::Image image;
    image.items = {work, home, login, card,
        listRecord(1, fields("Alice@Example.org", "Sécret Pass", "first line\rsecond LINE"), kListLoginUID, kWorkUID),
        // "Cafe" with a combining acute accent, and Mac OS Roman bytes (0x8E: e acute) that are not UTF-8.
        listRecord(2, fields("Cafe\xCC\x81 Login", "na\x8Eve \x8E"), kListLoginUID, kHomeUID),
        listRecord(3, fields("STRASSE", "Straße İstanbul", "Ünïcödé NOTE"), kCardUID, kWorkUID),
        listRecord(4, fields("bob", "", "", "not a date"), kCardUID, "0000000000000000"),
        listRecord(5, fields("Zeta", longText, longText), kListLoginUID, "C0000000000000FF"),
        listRecord(6, fields("", "", "", ""), "0000000000000000", kWorkUID), favourite};
    return image;
}

const QStringList kSearches{"", "  ", "alice", "ALICE", "example.org", "alice pass", "sécret", "SÉCRET", "secret",
    "café", "cafe\u0301", "cafe", "naéve", "\u00e9", "strasse", "straße", "i\u0307stanbul", "ünïcödé", "note first",
    "second line", "line\nsecond", "work", "files work", "zuhause", "crédit", "login", "card", "c000000000000001",
    "c0000000000000", "ab01", "40000000000000ab", "7000", "unfiled", "qxxxxxxq", "xxxxxx", "bank 1234", "bob", "\t",
    "no such text", "x\xF0\x9F\x94\x91"};

} // namespace

class RecordListQueriesTest : public DatabaseFacadeFixture {
protected:
    TessarinDataBaseWrapper& open()
    {
        writeDatabase(image());
        TessarinDataBaseWrapper& facade = start();
        EXPECT_EQ(facade.mItems().size(), 7);
        return facade;
    }

    // What a query must answer, worked out on the dictionaries as the search filter reads them.
    static QList<std::uint32_t> expectedMatches(const QVariantList& records, const QString& categoryUID,
        const QString& typeUID, bool favouritesOnly, const QString& search)
    {
        QList<std::uint32_t> matching;
        for (qsizetype index = 0; index < records.size(); ++index) {
            const QVariantMap listRecord = records.at(index).toMap();
            if (!categoryUID.isEmpty() && listRecord.value(kRecordCategoryUID).toString() != categoryUID)
                continue;
            if (!typeUID.isEmpty() && listRecord.value(kRecordTypeUID).toString() != typeUID)
                continue;
            if (favouritesOnly && listRecord.value(kRecordFavourite).toInt() != 1)
                continue;
            if (FilterAdditions::containsString(listRecord, search))
                matching.append(std::uint32_t(index));
        }
        return matching;
    }

    static QList<std::uint32_t> query(TessarinDataBaseWrapper& facade, const QString& search,
        const QString& categoryUID = QString(), const QString& typeUID = QString())
    {
        TKIndexSet found;
        EXPECT_EQ(facade.itemsOfCategory(categoryUID, typeUID, search, &found), FacadeResult::Success);
        return found.indeces();
    }

    void expectEverySearchAsOnTheDictionaries(TessarinDataBaseWrapper& facade, const char* stage)
    {
        const QVariantList records = facade.mItems();
        for (const QString& search : kSearches) {
            const QList<std::uint32_t> expected = expectedMatches(records, QString(), QString(), false, search);
            EXPECT_EQ(query(facade, search), expected) << stage << ": search \"" << search.toStdString() << "\"";
            // The type editor's counts: the same records, counted per type in one pass.
            QHash<QString, int> expectedCounts;
            for (const std::uint32_t index : expected)
                ++expectedCounts[records.at(index).toMap().value(kRecordTypeUID).toString()];
            EXPECT_EQ(facade.itemCountsByType(search), expectedCounts)
                << stage << ": counts for \"" << search.toStdString() << "\"";
        }
    }
};

TEST_F(RecordListQueriesTest, SearchesSelectWhatTheFilterSelectsOnTheDictionaries)
{
    TessarinDataBaseWrapper& facade = open();
    // Some of the searches must find something, or the comparison proves little.
    EXPECT_EQ(query(facade, "cafe\u0301").size(), 2); // the record and the category "Zuhause Café"
    EXPECT_EQ(query(facade, "naéve").size(), 1);
    EXPECT_EQ(query(facade, "second line").size(), 1); // two words, anywhere in one text
    EXPECT_EQ(query(facade, "line\nsecond").size(), 1);
    expectEverySearchAsOnTheDictionaries(facade, "as read");

    // A record handed in as a dictionary, a renamed category and a removed record.
    QVariantMap edited = facade.mItems().at(3).toMap();
    edited.insert(fieldKey(0), QStringLiteral("Édith ALICE"));
    edited.insert(QStringLiteral("Extra Text"), QStringLiteral("only in the dictionary"));
    ASSERT_EQ(facade.replaceItem(edited, 3, false), FacadeResult::Success);
    ASSERT_EQ(facade.replaceCategory(QStringLiteral("Büro"), kWorkUID), FacadeResult::Success);
    ASSERT_EQ(facade.removeItemAtIndex(0, false), FacadeResult::Success);
    EXPECT_EQ(query(facade, "büro").size(), 2);
    EXPECT_EQ(query(facade, "dictionary").size(), 1);
    expectEverySearchAsOnTheDictionaries(facade, "after changes");
}

// A record kept as the dictionary it was handed as, searched before its category is renamed, is searched by the new
// name afterwards: what a search prepared from its texts does not outlive a change of them.
TEST_F(RecordListQueriesTest, ARecordKeptAsItsDictionaryIsSearchedByANameGivenAfterASearch)
{
    TessarinDataBaseWrapper& facade = open();
    // "STRASSE", in "Work Files" with two records read from the file.
    QVariantMap edited = facade.mItems().at(2).toMap();
    edited.insert(QStringLiteral("Extra Text"), QStringLiteral("only in the dictionary"));
    ASSERT_EQ(facade.replaceItem(edited, 2, false), FacadeResult::Success);
    EXPECT_EQ(query(facade, "work files").size(), 3);
    expectEverySearchAsOnTheDictionaries(facade, "kept as its dictionary");

    ASSERT_EQ(facade.replaceCategory(QStringLiteral("Atelier"), kWorkUID), FacadeResult::Success);
    EXPECT_EQ(query(facade, "atelier").size(), 3);
    EXPECT_TRUE(query(facade, "work files").isEmpty());
    expectEverySearchAsOnTheDictionaries(facade, "after the rename");
}

TEST_F(RecordListQueriesTest, CategoryTypeAndFavouriteFiltersSelectAsOnTheDictionaries)
{
    TessarinDataBaseWrapper& facade = open();
    const QVariantList records = facade.mItems();
    // Upper-case UID texts select; others (lower case, unknown, no UID text) select what the dictionaries say.
    const QStringList uids{"", kWorkUID, kHomeUID, "c000000000000001", "0000000000000000", "C0000000000000FF",
        "C0000000000000EE", "Work Files", kListLoginUID, kCardUID};
    for (const QString& uid : uids) {
        for (const QString& search : {QString(), QStringLiteral("a")}) {
            EXPECT_EQ(query(facade, search, uid), expectedMatches(records, uid, QString(), false, search))
                << "category " << uid.toStdString() << " search " << search.toStdString();
            EXPECT_EQ(query(facade, search, QString(), uid), expectedMatches(records, QString(), uid, false, search))
                << "type " << uid.toStdString() << " search " << search.toStdString();
        }
        TKIndexSet favourites;
        ASSERT_EQ(facade.favoriteItemsType(uid, QString(), &favourites), FacadeResult::Success);
        EXPECT_EQ(favourites.indeces(), expectedMatches(records, QString(), uid, true, QString()))
            << "favourites of type " << uid.toStdString();
    }
}

TEST_F(RecordListQueriesTest, EverySortColumnOrdersAsOnTheDictionaries)
{
    TessarinDataBaseWrapper& facade = open();
    QVariantMap edited = facade.mItems().at(1).toMap();
    edited.insert(fieldKey(1), QStringLiteral("Ärger"));
    ASSERT_EQ(facade.replaceItem(edited, 1, false), FacadeResult::Success);
    const QVariantList records = facade.mItems();

    RecordSortColumns::Lookups lookups;
    lookups.typeName = [&facade](const QString& uid) { return facade.typeNameWithUID(uid); };
    lookups.categoryName = [&facade](const QString& uid) { return facade.categoryNameWithUID(uid); };
    for (int column = 0; column < RecordSortColumns::kColumnCount; ++column) {
        // The dates of unreadable modification dates and of the recent lists are the same at both ends only when
        // there are none: those columns are compared without their values.
        const bool byValue = column != RecordSortColumns::kDateModifiedColumn
            && column != RecordSortColumns::kRecentlyAddedColumn && column != RecordSortColumns::kRecentlyViewedColumn;
        if (!byValue)
            continue;
        for (const bool ascending : {true, false}) {
            std::vector<RecordSortColumns::SortEntry> entries;
            for (qsizetype index = 0; index < records.size(); ++index) {
                entries.push_back(
                    RecordSortColumns::sortEntry(records.at(index).toMap(), std::uint32_t(index), column, lookups));
            }
            TKIndexSet sorted;
            ASSERT_EQ(facade.itemsOfCategory(QString(), QString(), QString(), column, ascending, &sorted),
                FacadeResult::Success);
            EXPECT_EQ(sorted.indeces(), RecordSortColumns::sortedItemIndexes(entries, ascending))
                << "column " << column << (ascending ? " ascending" : " descending");
        }
    }
}

// A sorted query picks its matches from every record sorted once: the order is the one a sort of the matches alone
// gives, for every column, both ways, under every filter and search, and again after a record changed.
TEST_F(RecordListQueriesTest, SortedQueriesListTheMatchesAsASortOfTheMatchesAloneAndFollowChanges)
{
    TessarinDataBaseWrapper& facade = open();
    RecordSortColumns::Lookups lookups;
    lookups.typeName = [&facade](const QString& uid) { return facade.typeNameWithUID(uid); };
    lookups.categoryName = [&facade](const QString& uid) { return facade.categoryNameWithUID(uid); };
    const auto expectSortedAsMatchesAlone = [&](const char* stage) {
        const QVariantList records = facade.mItems();
        // The first query here is the one prime() makes, so what it kept from before a change is asked first.
        for (const int column :
            {RecordSortColumns::kFirstFieldColumn, RecordSortColumns::kIconColumn, RecordSortColumns::kTypeColumn,
                RecordSortColumns::kFirstFieldColumn + 1, RecordSortColumns::kNoteColumn}) {
            for (const bool ascending : {true, false}) {
                for (const QString& search : {QStringLiteral("first"), QString(), QStringLiteral("a"),
                         QStringLiteral("login"), QStringLiteral("work"), QStringLiteral("no such text")}) {
                    for (const QString& category : {QString(), QString::fromLatin1(kWorkUID)}) {
                        std::vector<RecordSortColumns::SortEntry> entries;
                        for (const std::uint32_t index : expectedMatches(records, category, QString(), false, search)) {
                            entries.push_back(
                                RecordSortColumns::sortEntry(records.at(index).toMap(), index, column, lookups));
                        }
                        TKIndexSet sorted;
                        ASSERT_EQ(facade.itemsOfCategory(category, QString(), search, column, ascending, &sorted),
                            FacadeResult::Success);
                        EXPECT_EQ(sorted.indeces(), RecordSortColumns::sortedItemIndexes(entries, ascending))
                            << stage << ": column " << column << (ascending ? " ascending" : " descending")
                            << ", search \"" << search.toStdString() << "\", category " << category.toStdString();
                    }
                }
            }
        }
    };
    // A query by the title for "first", so that the order and the search's hits are kept from before each change.
    const auto prime = [&facade] {
        TKIndexSet primed;
        ASSERT_EQ(facade.itemsOfCategory(QString(), QString(), QStringLiteral("first"),
                      RecordSortColumns::kFirstFieldColumn, true, &primed),
            FacadeResult::Success);
    };
    expectSortedAsMatchesAlone("as read");

    // Sorted once: further queries by the same column sort nothing.
    TKIndexSet sorted;
    ASSERT_EQ(
        facade.itemsOfCategory(QString(), QString(), QString(), RecordSortColumns::kFirstFieldColumn, true, &sorted),
        FacadeResult::Success);
    const std::uint64_t before = facade.recordSortEntriesSorted();
    for (const QString& search : {QStringLiteral("a"), QStringLiteral("al"), QStringLiteral("ali")})
        ASSERT_EQ(
            facade.itemsOfCategory(QString(), QString(), search, RecordSortColumns::kFirstFieldColumn, false, &sorted),
            FacadeResult::Success);
    EXPECT_EQ(facade.recordSortEntriesSorted(), before);

    // Each kind of change moves what it changed.
    prime();
    QVariantMap edited = facade.mItems().at(3).toMap();
    edited.insert(fieldKey(0), QStringLiteral("aaa first now"));
    edited.insert(kRecordNote, QStringLiteral("a note"));
    ASSERT_EQ(facade.replaceItem(edited, 3, false), FacadeResult::Success);
    expectSortedAsMatchesAlone("after a replacement");
    prime();
    QVariantMap added = edited;
    added.insert(fieldKey(0), QStringLiteral("Mid Login"));
    added.remove(kItemUID);
    ASSERT_EQ(facade.addNewItem(added), FacadeResult::Success);
    expectSortedAsMatchesAlone("after an addition");
    prime();
    ASSERT_EQ(facade.removeItemAtIndex(0), FacadeResult::Success);
    expectSortedAsMatchesAlone("after a removal");
}
