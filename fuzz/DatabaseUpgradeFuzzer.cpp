// The upgrade path of older record database files: the input's version byte is made one of 5 to 9. Versions 6 to 9
// are loaded with the upgrade (then a wrong and a right password, reading, an edit and a save); a version-5 file is
// imported into a new current database as the import does it, and stays as it was.

#include "DatabaseExercise.h"
#include "FuzzSupport.h"

#include "portable/CTessarinDatabase.h"
#include "portable/MemHandle.h"

namespace {

void importVersion5(const std::string& oldPath, const dbimage::Bytes& original)
{
    const std::string path = fuzz::PathFor(kDBFileName);
    {
        CTessarinDatabase db(path);
        FUZZ_REQUIRE(db.LoadDatabase(true) == kDBNoErr);
        UniqueHandle image;
        std::size_t size = 0;
        FUZZ_REQUIRE(CTessarinDatabase::OpenOldFile(oldPath, &image, &size) == kDBNoErr);
        const LockedHandle locked(image.get());
        const auto* bytes = locked.as<const std::uint8_t>();
        FUZZ_REQUIRE(db.AutoUpgradeDB(bytes, size) != kDBNoErr);
        // Arbitrary bytes may fail any of these steps; what matters is that none crashes or touches the older file.
        (void)db.UpgradeAppInfo5To6(bytes, size);
        DBRecord* oldItem = nullptr;
        (void)CTessarinDatabase::UpgradeRecords5To6(bytes, size, 0, &oldItem);
        (void)db.UpgradeIconDtabase(oldPath);
        FUZZ_REQUIRE(db.Save() == kDBNoErr);
        db.CheckPassword(fuzz::kPassword, true);
    }
    FUZZ_REQUIRE(dbimage::ReadFileBytes(oldPath) == original);
    CTessarinDatabase again(path);
    FUZZ_REQUIRE(again.LoadDatabase(false) == kDBNoErr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ClearPrivateFolder();
    dbimage::Bytes image(data, data + size);
    if (image.size() > kDBMarkerSize)
        image[kDBMarkerSize] = 5 + image[kDBMarkerSize] % 5;

    if (image.size() > kDBMarkerSize && image[kDBMarkerSize] == 5) {
        const std::string oldPath = fuzz::PathFor("Older Database");
        fuzz::WriteFile(oldPath, image);
        importVersion5(oldPath, image);
        return 0;
    }
    const std::string path = fuzz::PathFor(kDBFileName);
    fuzz::WriteFile(path, image);
    fuzz::ExerciseDatabaseFile(path, image);
    return 0;
}
