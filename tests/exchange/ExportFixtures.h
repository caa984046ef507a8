#pragma once

// The database the writer tests export: two types used in the order A, B, A, a deleted type, a category, and
// records that show every rule of a line (quoting, dates, custom labels, attachments, a missing category).

#include "support/DatabaseImageBuilder.h"

#include <string>
#include <vector>

namespace exchangetest {

inline constexpr dbimage::UIDBytes kTypeA{1, 2, 3, 4, 5, 6, 7, 0xA1};
inline constexpr dbimage::UIDBytes kTypeB{1, 2, 3, 4, 5, 6, 7, 0xB2};
inline constexpr dbimage::UIDBytes kDeletedType{1, 2, 3, 4, 5, 6, 7, 0xD3};
inline constexpr dbimage::UIDBytes kHome{1, 2, 3, 4, 5, 6, 7, 0xC1};
inline constexpr dbimage::UIDBytes kGoneCategory{1, 2, 3, 4, 5, 6, 7, 0xC9};

// Item indexes of the records in the image.
inline constexpr std::uint16_t kFirstRecordIndex = 4;

// A record of the type and category with the fields (1 to 10, then notes, attachment name and pass key).
inline dbimage::Item ExportRecord(std::uint32_t number, dbimage::UIDBytes type, dbimage::UIDBytes category,
    std::uint16_t icon, std::uint16_t mask, std::vector<std::string> fields)
{
    dbimage::Item record = dbimage::Record(number, std::move(fields));
    record.typeUID = type;
    record.categoryUID = category;
    record.iconNumber = icon;
    record.fieldMask = mask;
    record.uid = {9, 9, 9, 9, 0, 0, static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number)};
    return record;
}

inline dbimage::Image ExportImage(const std::string& password = std::string())
{
    dbimage::Image image;
    image.password = password;
    dbimage::Item home = dbimage::Category("Home");
    home.uid = kHome;
    dbimage::Item typeA = dbimage::Type("Alpha", {"User", "Pass"});
    typeA.uid = kTypeA;
    typeA.iconNumber = 7;
    typeA.fieldMask = 2;
    dbimage::Item typeB = dbimage::Type("Beta");
    typeB.uid = kTypeB;
    typeB.iconNumber = 9;
    dbimage::Item deleted = dbimage::Type("Gone");
    deleted.uid = kDeletedType;
    deleted.attributes = kDBAttrDeletedAndEdited;

    dbimage::Item first = ExportRecord(0x1A2B, kTypeA, kHome, 7, 2,
        {"me", "pw,1", "", "", "", "", "", "", "", "2020-01-05 00:30:00 +0100", "line1\rline2"});
    first.strings.insert(first.strings.end(), {"PIN", "", "", "", "", "", "", "", "", ""});
    dbimage::Item second =
        ExportRecord(0x22, kTypeB, kGoneCategory, 9, 0, {"b1\nx", "say \"hi\"", "", "", "", "", "", "", "", "xyz", ""});
    dbimage::Item third = ExportRecord(0xBEEF, kTypeA, kHome, 7, 2,
        {"x", "", "", "", "", "", "", "", "", "2021-12-31 23:59:59 -0800", "", "doc.pdf", "KEY0123456789abcdefg"});
    dbimage::Item fourth = ExportRecord(0x44, kDeletedType, kHome, 5, 1, {"z"});
    image.items = {home, typeA, typeB, deleted, first, second, third, fourth};
    return image;
}

// The fixture and enough records behind it that an export's text runs to several written pieces and its records to
// several shares formatted side by side. The record types change in runs of seven, so one share starts with the type
// of the record before it and another with a new one.
inline dbimage::Image LargeExportImage(const std::string& password = std::string())
{
    dbimage::Image image = ExportImage(password);
    for (std::uint32_t i = 0; i < 2600; ++i) {
        const std::string field(500, static_cast<char>('a' + i % 26));
        image.items.push_back(ExportRecord(0x1000 + i, (i / 7) % 2 == 0 ? kTypeB : kTypeA, kHome, 7, 2,
            {field, std::to_string(i), "", "", "", "", "", "", "", "", "notes " + std::to_string(i)}));
    }
    return image;
}

} // namespace exchangetest
