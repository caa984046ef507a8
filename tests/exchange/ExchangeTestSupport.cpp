#include "ExchangeTestSupport.h"

#include "exchange/ExportContext.h"
#include "exchange/TextTokenizer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace exchangetest {

ExactText::ExactText(std::string_view text)
    : m_bytes(new char[text.size() ? text.size() : 1])
    , m_size(text.size())
{
    std::memcpy(m_bytes.get(), text.data(), text.size());
}

OpenDatabase::OpenDatabase(const dbimage::Image& image)
{
    const std::string path = pathFor("records.tdb");
    EXPECT_TRUE(dbimage::WriteFileBytes(path, dbimage::Build(image)));
    m_database = std::make_unique<CTessarinDatabase>(path);
    EXPECT_EQ(m_database->LoadDatabase(false), kDBNoErr);
    if (!image.password.empty()) {
        EXPECT_TRUE(m_database->CheckPassword(image.password.c_str(), true));
    }
}

std::string OpenDatabase::folder() const
{
    return m_dir.path().toStdString();
}

std::string OpenDatabase::pathFor(const std::string& name) const
{
    return folder() + "/" + name;
}

BLOWFISH_CTX KeyFor(std::string_view keyBytes)
{
    BLOWFISH_CTX key{};
    Blowfish_Init(&key, reinterpret_cast<const std::uint8_t*>(keyBytes.data()), keyBytes.size());
    return key;
}

std::string Decipher(std::string_view hex, const BLOWFISH_CTX& key)
{
    std::string bytes;
    ReadHexBytes(hex.data(), hex.data() + hex.size(), bytes);
    EXPECT_EQ(bytes.size() * 2, hex.size()) << "not upper-case hexadecimal: " << hex;
    EXPECT_EQ(bytes.size() % kBlowfishBlockSize, 0u);
    for (std::size_t offset = 0; offset + kBlowfishBlockSize <= bytes.size(); offset += kBlowfishBlockSize)
        Blowfish(&key, reinterpret_cast<std::uint8_t*>(bytes.data() + offset), kBlowfishBlockSize, 0);
    return std::string(bytes.c_str());
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> SplitAt(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        pieces.push_back(text.substr(start, end - start));
    pieces.push_back(text.substr(start));
    return pieces;
}

std::vector<std::string> Lines(const std::string& text, char lineEnd)
{
    std::vector<std::string> lines = SplitAt(text, lineEnd);
    EXPECT_EQ(lines.back(), "") << "the text does not end with its line end";
    lines.pop_back();
    return lines;
}

std::string uidText(const std::uint8_t* uid)
{
    char text[kUIDTextLength + 1];
    UID_ToString(uid, text);
    return text;
}

std::vector<StoredRecord> storedRecords(CTessarinDatabase& database)
{
    std::vector<StoredRecord> records;
    ExportContext context;
    SecretBuffer room;
    DBRecord* item = nullptr;
    for (std::uint16_t cursor = 0;
         database.GetNextRecordInTypeAndCategory(&cursor, kAllCategories, kAllCategories, &item); ++cursor) {
        StoredRecord record;
        record.type = context.typeName(database, item->record.typeUID);
        record.typeUID = uidText(item->record.typeUID);
        record.category = context.categoryName(database, item->record.categoryUID);
        record.icon = item->record.iconNumber;
        record.mask = item->record.fieldMask;
        record.number = item->recordNumber;
        const ReadableBody body(database, item, room);
        ExportedRecordTexts texts;
        EXPECT_EQ(ReadExportedRecordTexts(body, &texts), kDBNoErr);
        for (const std::string_view field : texts.fields)
            record.texts.emplace_back(field);
        record.texts.emplace_back(texts.notes);
        record.texts.emplace_back(texts.attachmentName);
        record.texts.emplace_back(texts.attachmentPassKey);
        if (texts.hasCustomLabels) {
            for (const std::string_view label : texts.labels)
                record.labels.emplace_back(label);
        }
        records.push_back(record);
    }
    return records;
}

void WriteFuzzSeed(const std::string& target, const std::string& name, std::string_view text)
{
    const char* root = std::getenv("TD_FUZZ_SEEDS");
    if (!root || !*root)
        return;
    const std::filesystem::path folder = std::filesystem::path(root) / target;
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

} // namespace exchangetest
