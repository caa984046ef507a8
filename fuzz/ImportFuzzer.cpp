// The import driver on any text: the first byte chooses the kind (1 to 13, or 100) and whether a password is given;
// the rest is imported into a fresh database file in the private folder. Every input ends with a code, and a
// failed qRF check or an unknown version imports nothing.

#include "FuzzSupport.h"

#include "exchange/Import.h"

#include <array>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static constexpr std::array<int, 14> kKinds{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 100};
    if (size == 0)
        return 0;
    const int kind = kKinds[data[0] % kKinds.size()];
    const bool withPassword = (data[0] / kKinds.size()) % 2 == 1;
    const std::string path = fuzz::PathFor("import.tdb");
    fuzz::WriteFile(path, dbimage::Build(dbimage::Image{}));
    auto database = std::make_unique<CTessarinDatabase>(path);
    if (database->LoadDatabase(false) != kDBNoErr)
        fuzz::Fail("the empty database did not load");
    const auto* text = reinterpret_cast<const char*>(data + 1);
    AttachmentMap map;
    QStringList names;
    const std::optional<QString> password =
        withPassword ? std::optional<QString>(QString::fromLatin1(fuzz::kPassword)) : std::nullopt;
    const OSErr status = DoImport(*database, text, text + size - 1, kind, password, &map, &names);
    FUZZ_REQUIRE(
        status == kDBNoErr || status == kDBMemFullErr || status == kImportPasswordErr || status == kImportVersionErr);
    if (status == kImportPasswordErr || status == kImportVersionErr)
        FUZZ_REQUIRE(database->GetRecordCount() == 0);
    for (const auto& [oldID, newID] : map)
        FUZZ_REQUIRE(IsAttachmentFileID(oldID) && !newID.empty());
    // Nothing is saved: the next input starts from an empty file again.
    database->ResetDatabase();
    return 0;
}
