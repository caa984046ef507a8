// Reading stored item bodies into dictionaries: the input becomes the bodies of a category, a type and a record of
// that type and category (protected or not, in either byte order, with the masks from the input), which the facade
// opens and reads into its lists; and the body string reader on the raw bytes.

#include "FuzzSupport.h"

#include "facade/StoredItemDictionaries.h"
#include "facade/TessarinDataBaseWrapper.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr dbimage::UIDBytes kTypeUID{0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x01};
constexpr dbimage::UIDBytes kCategoryUID{0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x02};

// Consumes the input from the front.
struct Input {
    const std::uint8_t* data;
    std::size_t size;

    std::uint8_t byte()
    {
        if (size == 0)
            return 0;
        --size;
        return *data++;
    }
    std::uint16_t word() { return std::uint16_t(byte() | byte() << 8); }
    std::string bytes(std::size_t count)
    {
        count = std::min(count, size);
        std::string result(reinterpret_cast<const char*>(data), count);
        data += count;
        size -= count;
        return result;
    }
};

dbimage::Image imageFrom(Input input)
{
    dbimage::Image image;
    const std::uint8_t flags = input.byte();
    if (flags & 1)
        image.password = fuzz::kPassword;
    if (flags & 2)
        image.order = dbimage::OppositeOrder();

    dbimage::Item category;
    category.kind = kDBKindCategory;
    category.uid = kCategoryUID;
    dbimage::Item type;
    type.kind = kDBKindType;
    type.uid = kTypeUID;
    type.fieldMask = input.word();
    type.iconNumber = input.byte();
    dbimage::Item record;
    record.recordNumber = input.byte();
    record.attributes = input.byte() & kDBAttrFavourite;
    record.typeUID = kTypeUID;
    record.categoryUID = kCategoryUID;
    record.fieldMask = input.word();

    // Each body is one string with the input's bytes (zeros included) before its random tail.
    category.strings = {input.bytes(input.byte())};
    type.strings = {input.bytes(input.word())};
    record.strings = {input.bytes(input.size)};
    image.items = {category, type, record};
    return image;
}

void readBodyStrings(const std::uint8_t* data, std::size_t size)
{
    const auto* body = reinterpret_cast<const char*>(data);
    const StoredItemDictionaries::BodyStrings strings(StringWalker(body, size));
    for (int i = 0; i < StoredItemDictionaries::BodyStrings::kMaxStrings; ++i)
        strings.text(i);
    QString labels[kFieldCount];
    StoredItemDictionaries::customLabels(body, size, labels);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Whatever the facade reaches beyond the database file stays in the private folder.
    fuzz::UsePrivateHome();
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    readBodyStrings(data, size);

    const std::string path = fuzz::PathFor(kDBFileName);
    fuzz::WriteFile(path, dbimage::Build(imageFrom(Input{data, size})));
    TessarinDataBaseWrapper facade;
    facade.reloadDataFromDB(QString::fromStdString(path));
    facade.decryptWrapperWithPassword(QString::fromLatin1(fuzz::kPassword));
    facade.mItems();
    facade.categories();
    facade.types();
    facade.readAllDeletedRecordsFromDB();
    facade.readAllEditedRecordsFromDB();
    return 0;
}
