#include "DatabaseExercise.h"

#include "FuzzSupport.h"

#include "portable/CTessarinDatabase.h"
#include "portable/ItemUID.h"
#include "portable/MemHandle.h"
#include "portable/StringTable.h"

#include <cstdint>
#include <filesystem>

namespace fuzz {

namespace {

// Reads every item as the facade does: the body deciphered, walked and enciphered again.
void readItems(CTessarinDatabase& db)
{
    DBRecord* item = nullptr;
    for (std::uint16_t cursor = 0; db.GetNextRecord(&cursor, &item); ++cursor) {
        const LockedRecord plain(db, item);
        if (item->kind == kDBKindRecord || item->kind == kDBKindLocalOnlyRecord) {
            std::uint16_t length = 0;
            db.GetCustomFieldLabels(item, &length);
            db.GetattachmentTable(item);
        }
    }
    db.GetTypeByName("Web Logins", &item);
    db.GetCategoryByName("Unfiled", &item);
}

// Changes the first live record and stores a new one.
void edit(CTessarinDatabase& db)
{
    DBRecord* record = nullptr;
    std::uint16_t cursor = 0;
    if (db.GetNextRecordInTypeAndCategory(&cursor, kAllCategories, kAllCategories, &record))
        db.DeleteRecord(record);

    UniqueHandle block = CTessarinDatabase::NewEmptyRecord(kDBKindRecord);
    if (!block || !STReplaceString(block.get(), kDBItemHeaderSize, 0, "fuzz record"))
        return;
    db.StoreRecord(nullptr, std::move(block), true);
}

} // namespace

void ExerciseDatabaseFile(const std::string& path, const dbimage::Bytes& original)
{
    bool refuses = false;
    OSErr saved = kDBNoErr;
    {
        CTessarinDatabase db(path);
        refuses = db.LoadDatabase(true) != kDBNoErr;
        db.CheckPassword(kWrongPassword, true);
        db.CheckPassword(kPassword, true);
        readItems(db);
        edit(db);
        saved = db.SaveDatabase();
        refuses = refuses || db.LoadStatus() != kDBNoErr;
    } // the destructor saves once more

    if (refuses) {
        FUZZ_REQUIRE(dbimage::ReadFileBytes(path) == original);
        return;
    }
    // Whatever was written is a current file that loads without an upgrade.
    if (saved == kDBNoErr && dbimage::ReadFileBytes(path) != original) {
        CTessarinDatabase again(path);
        FUZZ_REQUIRE(again.LoadDatabase(false) == kDBNoErr);
    }
}

void ClearPrivateFolder()
{
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(PrivateFolder(), ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

} // namespace fuzz
