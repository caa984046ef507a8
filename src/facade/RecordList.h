#pragma once

// The facade's record list: item index k is the k-th live record of the open database. Records read from the file
// are kept compact (their header fields, their texts in one wiped block, the names of their type and category shared
// with every other record) and their dictionaries are built when asked for. A record the list was handed as a
// dictionary (added or edited) is kept as that dictionary, unless it comes with its stored form read back and that
// answers every read exactly as the dictionary would: it is then kept compact too. Every text is kept ready for the
// search filter and the sort columns, so a query reads the list without allocating for each record. Not locked: the
// facade's lock guards it. Internal to the facade.

#include "facade/RecordFilterCounts.h"
#include "facade/RecordSortColumns.h"
#include "facade/RecordTexts.h"
#include "facade/StoredItemKeys.h"
#include "model/FilterAdditions.h"
#include "portable/SecretArena.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The names records show for their types and categories, each kept once.
class RecordNames {
public:
    RecordNames();
    // The name's number; the same name (a null text apart from the empty one) always gets the same number.
    std::uint32_t intern(const QString& name);
    // The number of a name interned before; none otherwise. Does not change the table, so threads may ask at once.
    std::optional<std::uint32_t> find(const QString& name) const;
    const QString& name(std::uint32_t number) const { return m_names[number].name; }
    const QString& searchForm(std::uint32_t number) const { return m_names[number].searchForm; }
    std::size_t size() const { return m_names.size(); }
    // Forgets every name; numbers given before mean nothing afterwards.
    void clear();
    // Changes with every clear(), so a holder of numbers can tell whether they still stand.
    std::uint64_t generation() const { return m_generation; }

private:
    struct Name {
        QString name;
        QString searchForm;
    };
    std::vector<Name> m_names;
    QHash<QString, std::uint32_t> m_numbers; // non-null names
    std::uint64_t m_generation = 0;
};

// One record as read from the file: what its dictionary shows, without the dictionary.
struct CompactRecord {
    const RecordTexts* texts = nullptr;
    // "CustomFields" (invalid when the record shows its type's), mostly shared with records of the same type and mask.
    QVariant customFields;
    double timestamp = 0;
    std::uint8_t uid[8] = {};
    std::uint8_t typeUID[8] = {};
    std::uint8_t categoryUID[8] = {};
    std::uint32_t recordNumber = 0;
    std::uint32_t palmUID = 0;
    std::uint32_t reserveThird = 0;
    std::uint32_t typeName = 0; // RecordNames numbers
    std::uint32_t categoryName = 0;
    std::uint16_t reserveFirst = 0;
    std::uint16_t reserveSecond = 0;
    std::uint16_t iconNumber = 0;
    std::uint16_t fieldMask = 0;
    std::uint16_t viewCounter = 0;
    std::uint16_t cloudSync = 0;
    std::uint8_t attributes = 0;
};

// What a query selects; see TessarinDataBaseWrapper's queries. A null or empty UID takes any category or type.
class RecordQuery {
public:
    RecordQuery(const QString& categoryUID, const QString& typeUID, bool favouritesOnly, bool localOnly,
        const QString& searchText);

private:
    friend class RecordList;
    struct UIDFilter {
        QString text; // empty: any
        // The UID a compact record must have; none when the text is no upper-case UID text, which no compact
        // record's UID text equals.
        std::optional<std::uint64_t> key;
    };
    UIDFilter m_category;
    UIDFilter m_type;
    bool m_favouritesOnly = false;
    bool m_localOnly = false;
    FilterAdditions::PreparedSearch m_search;
    QString m_searchText;
    // Per shared name: unknown (-1), does not match (0), matches (1).
    mutable std::vector<signed char> m_nameMatches;
};

class RecordList {
public:
    // A record of the list: compact, with what few records have kept apart, or a dictionary as it was handed in.
    struct Entry {
        CompactRecord record;
        struct Extras {
            QVariant attachment; // invalid when it has none
            std::optional<QVariantMap> dictionary;
            // Of the dictionary's texts, made with it: a search keystroke reads them and must not build them.
            std::vector<QString> searchForms;
        };
        std::unique_ptr<Extras> extras;
    };

    RecordList() = default;
    RecordList(const RecordList&) = delete;
    RecordList& operator=(const RecordList&) = delete;

    qsizetype size() const { return qsizetype(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    // Wipes the texts and frees everything at once.
    void clear();

    RecordNames& names() { return m_names; }
    const RecordNames& names() const { return m_names; }

    // Appends records read from the file, whose texts lie in arenas the list has taken over.
    void appendRead(std::vector<Entry>&& entries);
    void adoptTexts(SecretArena&& arena) { m_arena.adopt(std::move(arena)); }
    // Puts a record handed in as a dictionary at the index (appended at size()), or in place of the one there.
    void insert(qsizetype index, const QVariantMap& dictionary);
    void replace(qsizetype index, const QVariantMap& dictionary);
    // The same with the record as read back from the file after it was stored, its texts in textRoom(): kept
    // compact, with the header numbers the dictionary gives (the flags, counters, time stamp), when it then answers
    // exactly as the dictionary (same keys; values of the same type, numbers of any type that are equal apart),
    // else dropped for the dictionary.
    void insert(qsizetype index, Entry&& stored, const QVariantMap& dictionary);
    void replace(qsizetype index, Entry&& stored, const QVariantMap& dictionary);
    // Whether insert and replace keep a record handed in as this dictionary as the dictionary whatever the file holds
    // (it has a key no compact record shows), so that reading the stored record back for them would be wasted.
    static bool keepsAsDictionary(const QVariantMap& dictionary);
    // Where the texts of records read back for the list go: they live and are wiped with the list's.
    SecretArena& textRoom() { return m_arena; }
    void removeAt(qsizetype index);

    // The record's dictionary, or one value of it (an invalid value for a key it does not have). The index must be
    // below size().
    QVariantMap dictionary(qsizetype index) const;
    // The record's dictionary put into `record`. A caller reading records one after another into one map gets its
    // entries' values replaced where they stand, without a map built for each record, whenever that map is its own
    // (not shared) and has the keys of the record's dictionary; any other map is replaced whole.
    void readDictionary(qsizetype index, QVariantMap& record) const;
    QVariantList dictionaries() const;
    // Every dictionary but those of the records marked in `leftOut` (by index; none past its end), in list order.
    QVariantList dictionariesBesides(const std::vector<bool>& leftOut) const;
    // Whether the record at the index here and the one at `otherIndex` in `other` are read from their files alike:
    // both kept compact, without an attachment, every value their dictionaries would hold the same (names from each
    // list's own table). Told from the read form, without building either dictionary.
    bool readAlike(qsizetype index, const RecordList& other, qsizetype otherIndex) const;
    // The same but for the flags ("FLAGS" and the cloud mark, with what the dictionaries derive from them), which
    // may differ.
    bool readAlikeBesidesFlags(qsizetype index, const RecordList& other, qsizetype otherIndex) const;
    // The UID texts of the types and categories records share, made once for many dictionaries instead of once
    // for each record. Not locked: one per thread.
    class SharedUIDTexts {
    public:
        const QString& text(const std::uint8_t* uid);

    private:
        QHash<std::uint64_t, QString> m_texts;
    };
    // The dictionary of an entry whose names are numbered in `names`; its type's and category's UID texts taken from
    // `shared` when given.
    static QVariantMap dictionaryOf(const Entry& entry, const RecordNames& names, SharedUIDTexts* shared = nullptr);
    // The same put into `record`, as readDictionary() puts it.
    static void putDictionary(
        const Entry& entry, const RecordNames& names, QVariantMap& record, SharedUIDTexts* shared = nullptr);
    QVariant value(qsizetype index, const QString& key) const;
    // The value under a key as the record's dictionary holds it: none for a key the dictionary does not have.
    std::optional<QVariant> storedValue(qsizetype index, const QString& key) const;
    // A value as storedValue() gives it, for comparing records without a QVariant made per value: absent, a text
    // (its UTF-8 bytes) or a value of another kind.
    struct StoredText {
        enum Kind { Absent, Text, Other };
        Kind kind = Absent;
        std::string_view utf8; // a text's bytes
    };
    // A dictionary key looked up once, for asking many records for the same keys.
    class ValueKey {
    private:
        friend class RecordList;
        ValueKey(const QString& name, int number)
            : m_name(name)
            , m_number(number)
        {
        }
        QString m_name;
        int m_number;
    };
    static ValueKey valueKey(const QString& name);
    // A compact record's fields, note and UIDs are read in place (a UID's text is written into `room`); any other
    // text is converted into `room`. The view lasts until the list or `room` changes.
    StoredText storedText(qsizetype index, const ValueKey& key, std::string& room) const;
    // "RecordUniqueID" as the decimal text the smart lists use as the record's key.
    QString idText(qsizetype index) const { return QString::number(value(index, kRecordUniqueID).toUInt()); }
    // Sets "RecordViewedCounter".
    void setViewCounter(qsizetype index, unsigned counter);
    // The index of the first record whose "RecordUniqueID" (in 32 bits) is the id; -1 when none is. Answered from an
    // index of the ids, which appends and in-place changes keep and other changes have rebuilt on the next look-up,
    // so a batch of look-ups and replacements does not walk the list. Not for threads reading the list at once.
    qsizetype indexOfRecordID(std::uint32_t recordID) const;
    // Gives the records whose `uidKey` ("CategoryUID" or "TypeUID") is the UID the name under `nameKey`.
    void rename(const QString& uidKey, const QString& nameKey, const QString& uid, const QString& name);

    // Whether the record is selected by the query.
    bool matches(qsizetype index, const RecordQuery& query) const;
    // How many records the query matches, per "TypeUID" text, in one pass that makes each type's UID text once rather
    // than once per record.
    QHash<QString, int> matchCountsByType(const RecordQuery& query) const;
    // The filter counts in one pass: the search selects the records counted at all (its other filters play no
    // part); a record then counts on the categories' side when `typeSide` matches it (with an empty search), on the
    // favourites when `favourite` does too, and on the types' side when `categorySide` does.
    RecordFilterCounts filterCounts(const RecordQuery& search, const RecordQuery& typeSide,
        const RecordQuery& favourite, const RecordQuery& categorySide) const;
    // The record's sort entry for the column.
    RecordSortColumns::SortEntry sortEntry(
        qsizetype index, int column, const RecordSortColumns::Lookups& lookups) const;
    // Whether a column's sort entries come from the records alone (no names of types or categories, no smart lists,
    // no clock), so that an order by it holds for as long as the records do.
    static bool sortsByRecordsAlone(int column);
    // Every item index in ascending order of such a column, kept until the list changes: a query in that order
    // picks its matches from it, and a keystroke sorts nothing.
    const QList<std::uint32_t>& orderBy(int column, const RecordSortColumns::Lookups& lookups) const;
    // Sort entries sorted, by orderBy() and by the caller's own sorts noted here, so a test can tell what an
    // action sorts.
    void noteSorted(std::size_t entries) const { m_entriesSorted += entries; }
    std::uint64_t entriesSorted() const { return m_entriesSorted; }

    // Every query over the whole list notes itself here, so a test can tell how many passes an action makes.
    void notePass() const { ++m_passes; }
    std::uint64_t passes() const { return m_passes; }

    // Every record dictionary the list hands out counts here, so a test can tell what an action builds.
    std::uint64_t dictionariesBuilt() const { return m_dictionariesBuilt; }
    // Records whose texts a search text was looked for in, so a test can tell what a keystroke searches again.
    std::uint64_t recordsSearched() const { return m_recordsSearched; }
    // Records read one value at a time (value()), and records entered into the index of ids, so a test can tell
    // whether a look-up walked the list.
    std::uint64_t recordsRead() const { return m_recordsRead; }

    // Texts held, for benchmarks.
    std::size_t textBytes() const { return m_arena.bytesInUse(); }
    // Whether the record is kept as the dictionary it was handed as, for tests and benchmarks.
    bool holdsDictionary(qsizetype index) const
    {
        const Entry& entry = m_entries[std::size_t(index)];
        return entry.extras && entry.extras->dictionary;
    }

private:
    // storedValue() with the key's number looked up.
    std::optional<QVariant> storedValueOf(qsizetype index, const ValueKey& key) const;
    void dropTexts(Entry& entry);
    static Entry dictionaryEntry(const QVariantMap& dictionary);
    // Takes the dictionary's numbers for the header fields that hold them exactly.
    static void adoptHeaderNumbers(CompactRecord& record, const QVariantMap& dictionary);
    // The stored entry, with the dictionary's header numbers, when it answers as the dictionary does, else the
    // dictionary's entry.
    Entry keptEntry(Entry&& stored, const QVariantMap& dictionary);
    bool answersAs(const Entry& compact, const QVariantMap& dictionary) const;
    void insertEntry(qsizetype index, Entry&& entry);
    void replaceEntry(qsizetype index, Entry&& entry);
    bool compactMatches(const Entry& entry, const RecordQuery& query) const;
    // The query's filters alone (category, type, favourites, local only), without its search.
    bool filtersMatch(const Entry& entry, const RecordQuery& query) const;
    // Per record, whether the query's search text alone selects it: worked out in one pass, in the list's order,
    // for the text last asked about and kept until the list changes, so that the list and the pop-ups' counts of a
    // keystroke share it.
    const std::vector<char>& searchHits(const RecordQuery& query) const;
    bool nameMatches(std::uint32_t name, const RecordQuery& query) const;
    static std::uint32_t recordIDOf(const Entry& entry);
    // Enters the record at the index unless an earlier one has its id.
    void indexRecordID(qsizetype index) const;
    void forgetRecordIDs() { m_recordIDsValid = false; }
    // Every change of a record goes through here: what was sorted no longer holds.
    void changed()
    {
        m_order.reset();
        m_searchHits.reset();
    }

    std::vector<Entry> m_entries;
    RecordNames m_names;
    SecretArena m_arena;
    // Record id -> index of the first record with it; true only while m_recordIDsValid.
    mutable QHash<std::uint32_t, qsizetype> m_recordIDs;
    mutable bool m_recordIDsValid = true;
    mutable std::uint64_t m_passes = 0;
    mutable std::uint64_t m_recordsRead = 0;
    mutable std::uint64_t m_dictionariesBuilt = 0;
    struct Order {
        int column = 0;
        QList<std::uint32_t> items;
    };
    mutable std::optional<Order> m_order;
    struct SearchHits {
        QString text;
        std::vector<char> hits;
    };
    mutable std::uint64_t m_recordsSearched = 0;
    mutable std::optional<SearchHits> m_searchHits;
    mutable std::uint64_t m_entriesSorted = 0;
};
