#pragma once

// What reading many records in a row needs from the category and type lists, looked up once instead of walking
// the lists for every record. Internal to the facade's reading code.

#include "facade/RecordList.h"
#include "facade/RecordTexts.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "portable/SecretArena.h"
#include "portable/SecretBuffer.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <cstdint>
#include <string>

// A record's "CustomFields", and whether they say nothing beyond its type dictionary (the record then leaves them
// out).
struct RecordCustomFields {
    QVariant fields;
    bool equalsType = false;
};

struct TessarinDataBaseWrapper::RecordReadContext {
    // Built from the lists as they are; they must not change while the context is used. The names records show are
    // numbered in `names`, which must hold every name of the lists already (internNames), so that contexts on
    // several threads only read it.
    RecordReadContext(const QVariantList& categories, const QVariantList& types, const QString& attachmentFolder,
        const RecordNames& names);
    // The same with a table of names of its own.
    RecordReadContext(const QVariantList& categories, const QVariantList& types, const QString& attachmentFolder);
    // Numbers every name a record read against the lists can show.
    static void internNames(const QVariantList& categories, const QVariantList& types, RecordNames& names);
    // Whether the context still reads against these lists, for the open file at the path and with its names: the
    // lists are the very ones it was built from, unchanged since (a copy it keeps would have been detached from any
    // list that changed), and the names were not cleared.
    bool readsAgainst(const QVariantList& categories, const QVariantList& types, const std::string& filePath,
        const RecordNames& names) const;
    // Remembers what readsAgainst compares.
    void keepSource(const std::string& filePath);
    const RecordNames& names() const { return *m_names; }

    // The names a record shows for its type and category: the entry with the UID, the last entry when none has it
    // (the Unfiled one, the lists being read), the localised "Unfiled" for the nil UID, and a null text for an
    // empty list.
    QString typeName(const QString& uid) const;
    QString categoryName(const QString& uid) const;
    // The type dictionary a record's custom labels are read against: the type with the UID, else the Unfiled type
    // of the list; none when the list has neither. `position` is its place in the type list, or -1.
    const QVariantMap* typeFor(const QString& uid, int* position) const;

    // The same for a stored UID, remembered per UID: records share a few types and categories.
    struct TypeOfRecord {
        QString uidText;
        QString name;
        std::uint32_t nameNumber = 0;
        const QVariantMap* dictionary = nullptr;
        int position = -1;
    };
    struct CategoryOfRecord {
        QString uidText;
        QString name;
        std::uint32_t nameNumber = 0;
    };
    const TypeOfRecord& typeOfRecord(const std::uint8_t* uid);
    const CategoryOfRecord& categoryOfRecord(const std::uint8_t* uid);

    // The "CustomFields" of a record without labels of its own depend only on its type and its field mask.
    QHash<std::uint32_t, RecordCustomFields> customFieldsByTypeAndMask;
    // Those of records with labels of their own, by type, mask and labels (ownLabelsKey): many records carry the
    // same few labels.
    QHash<QString, RecordCustomFields> customFieldsByOwnLabels;
    static QString ownLabelsKey(std::uint32_t typeAndMask, const QString* labels, int count);

    const QString attachmentFolder;

    // Room for the deciphered copy of one item, wiped after each reading.
    SecretBuffer scratch;
    // The records' texts: built one record after another, kept in the arena.
    RecordTextsBuilder texts;
    SecretArena arena;

private:
    std::uint32_t nameNumber(const QString& name) const;
    void indexLists(const QVariantList& categories, const QVariantList& types);

    RecordNames m_ownNames;
    const RecordNames* m_names = &m_ownNames;
    // What readsAgainst compares.
    QVariantList m_sourceCategories;
    QVariantList m_sourceTypes;
    std::string m_sourcePath;
    std::uint64_t m_namesGeneration = 0;
    struct NameIndex {
        QHash<QString, QString> names; // first entry per UID
        QString lastName;
        bool empty = true;
        QString nameFor(const QString& uid) const;
    };
    NameIndex m_categories;
    NameIndex m_types;
    QList<QVariantMap> m_typeDictionaries;
    QHash<QString, int> m_typePositions; // first entry per UID
    QHash<std::uint64_t, TypeOfRecord> m_typesByUID;
    QHash<std::uint64_t, CategoryOfRecord> m_categoriesByUID;
};
