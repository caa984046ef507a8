#include "BenchDatabase.h"

#include "BenchSupport.h"
#include "portable/CTessarinDatabase.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace bench {

namespace {

// Filler words; none of them holds "user".
constexpr std::array<std::string_view, 12> kWords{
    "amber", "birch", "cedar", "delta", "ember", "fjord", "grove", "harbor", "indigo", "juniper", "kestrel", "lagoon"};

// 20 to 60 bytes, varying with the record and the field.
std::size_t fieldLength(int record, int field)
{
    return 20 + std::size_t(record * 13 + field * 29) % 41;
}

std::string padded(std::string text, std::size_t length, int seed)
{
    for (std::size_t word = std::size_t(seed); text.size() < length; ++word) {
        text += ' ';
        text += kWords[word % kWords.size()];
    }
    text.resize(length);
    return text;
}

std::vector<std::string> recordFields(int i, int records)
{
    char date[32];
    std::snprintf(
        date, sizeof date, "20%02d-%02d-%02d %02d:%02d:00 +0100", i % 25, 1 + i % 12, 1 + i % 28, i % 24, i % 60);
    std::vector<std::string> strings{benchFirstField(i, records),
        padded("Xk9!pQ2#vL7m" + std::to_string(i * 7919), fieldLength(i, 1), i),
        "https://accounts.example.org/login?site=" + std::to_string(i)};
    for (int field = 3; field < 9; ++field)
        strings.push_back(padded(std::string(kWords[std::size_t(i + field) % kWords.size()]) + std::to_string(i),
            fieldLength(i, field), i + field));
    strings.push_back(date);
    // The note, then the attachment's name and passkey.
    strings.insert(strings.end(), {"", "", ""});
    if (i % 50 == 0) {
        strings[11] = "scan" + std::to_string(i) + ".pdf";
        strings[12] = "Ab3dEf6hIj9kLm2nOp5q";
    }
    if (i % 20 == 0) {
        for (const char* label : {"", "Master key", "", "", "", "", "", "", "", ""})
            strings.push_back(label);
    }
    return strings;
}

// The number's digits as the letters a to j.
std::string lettersOf(int number)
{
    std::string text = std::to_string(number);
    for (char& c : text)
        c = static_cast<char>('a' + (c - '0'));
    return text;
}

} // namespace

std::string benchFirstField(int record, int records)
{
    // 7919 is prime, so this runs over every number below `records` once.
    return "user" + std::to_string(static_cast<long long>(record) * 7919 % records) + "@mail.example.org";
}

int benchRecordsMatching(int records, std::string_view text)
{
    int matching = 0;
    for (int i = 0; i < records; ++i)
        matching += benchFirstField(i, records).find(text) != std::string::npos;
    return matching;
}

dbimage::Image benchImage(int records, int types)
{
    dbimage::Image image;
    image.items.reserve(std::size_t(kBenchCategories + types + records));
    for (int c = 0; c < kBenchCategories; ++c) {
        dbimage::Item category = dbimage::Category("Category " + std::to_string(c));
        category.uid = numberedUID(0xC0, c);
        image.items.push_back(category);
    }
    // Type names run against UID order, so that a sort by type moves records.
    for (int t = 0; t < types; ++t) {
        dbimage::Item type = dbimage::Type("Type " + std::to_string(types - t),
            {"User Name", "Password", "Address", "E-mail", "Account", "PIN", "Hint", "Phone", "Notes"});
        type.uid = numberedUID(0x70, t);
        // Built-in icons, as the application gives every type one.
        type.iconNumber = static_cast<std::uint16_t>(1 + t % 30);
        type.fieldMask = 0x002;
        image.items.push_back(type);
    }
    for (int i = 0; i < records; ++i) {
        dbimage::Item record = dbimage::Record(static_cast<std::uint32_t>(i + 1), recordFields(i, records));
        record.uid = numberedUID(0x40, i);
        record.typeUID = numberedUID(0x70, i % types);
        record.categoryUID = numberedUID(0xC0, i % kBenchCategories);
        record.fieldMask = 0x002;
        record.timestamp = 1.7e9 + i;
        image.items.push_back(record);
    }
    return image;
}

dbimage::Image benchWebLoginImage(int records)
{
    dbimage::Image image = benchImage(records);
    dbimage::Item webLogins = dbimage::Type(
        "Web Logins", {"User Name", "Address", "Password", "E-mail", "Account", "PIN", "Hint", "Phone", "Notes"});
    webLogins.uid = dbimage::UIDBytes{};
    webLogins.uid[7] = 0x12;
    const auto firstRecord = image.items.end() - records;
    const auto typeAt = image.items.insert(firstRecord, webLogins);
    int webLogin = 0;
    for (auto item = typeAt + 1; item != image.items.end(); ++item) {
        const int i = int(item - typeAt - 1);
        if (i % 2 != 0)
            continue;
        item->typeUID = webLogins.uid;
        // The repeated ones take the password of the web login before them.
        const int owner = webLogin % kBenchRepeatEvery == kBenchRepeatEvery - 1 ? webLogin - 1 : webLogin;
        // A third are weak: letters only.
        item->strings[2] = owner % 3 == 0 ? "weak-" + lettersOf(owner) : "Strong-" + std::to_string(owner * 7919) + "x";
        ++webLogin;
    }
    return image;
}

void writeBenchOwnNamesDatabase(const std::string& path, int records, bool withRecords)
{
    dbimage::Image image = benchImage(withRecords ? records : 0, 1);
    for (int n = 0; n < records; ++n) {
        dbimage::Item category = dbimage::Category("Own category " + std::to_string(n));
        category.uid = numberedUID(0xC1, n);
        image.items.push_back(category);
        dbimage::Item type = dbimage::Type("Own type " + std::to_string(n),
            {"User Name", "Password", "Address", "E-mail", "Account", "PIN", "Hint", "Phone", "Notes"});
        type.uid = numberedUID(0x71, n);
        type.iconNumber = static_cast<std::uint16_t>(1 + n % 30);
        type.fieldMask = 0x002;
        image.items.push_back(type);
    }
    for (dbimage::Item& item : image.items) {
        if (item.kind != kDBKindRecord)
            continue;
        const int n = static_cast<int>(item.recordNumber) - 1;
        item.categoryUID = numberedUID(0xC1, n);
        item.typeUID = numberedUID(0x71, n);
    }
    if (!dbimage::WriteFileBytes(path, dbimage::Build(image))) {
        std::fprintf(stderr, "could not write the bench database\n");
        std::exit(1);
    }
}

void writeBenchWebLoginDatabase(const std::string& path, int records)
{
    if (!dbimage::WriteFileBytes(path, dbimage::Build(benchWebLoginImage(records)))) {
        std::fprintf(stderr, "could not write the bench database\n");
        std::exit(1);
    }
}

void writeBenchDatabase(const std::string& path, int records, const std::string& password, int types)
{
    if (!dbimage::WriteFileBytes(path, dbimage::Build(benchImage(records, types)))) {
        std::fprintf(stderr, "could not write the bench database\n");
        std::exit(1);
    }
    if (password.empty())
        return;
    CTessarinDatabase database(path);
    if (database.LoadDatabase(true) != kDBNoErr || !database.SetPassword(password.c_str())
        || database.Save() != kDBNoErr) {
        std::fprintf(stderr, "could not protect the bench database\n");
        std::exit(1);
    }
}

} // namespace bench
