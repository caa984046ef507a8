#include "exchange/StoredQRFLines.h"

#include "exchange/FacadeRecordObjects.h"
#include "exchange/FieldWriters.h"
#include "exchange/QRFFormat.h"
#include "facade/StoredItemKeys.h"
#include "model/ObjectTexts.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

using StoredText = RecordList::StoredText;
using RecordValues = TessarinDataBaseWrapper::RecordValues;

// The keys the lines read, looked up once.
struct LineKeys {
    std::vector<RecordList::ValueKey> fields;
    RecordList::ValueKey note = RecordList::valueKey(kRecordNote);
    RecordList::ValueKey typeUID = RecordList::valueKey(kRecordTypeUID);
    RecordList::ValueKey categoryUID = RecordList::valueKey(kRecordCategoryUID);
    RecordList::ValueKey customFields = RecordList::valueKey(kRecordCustomFields);
    RecordList::ValueKey attachment = RecordList::valueKey(kKeyAttachment);

    LineKeys()
    {
        for (int field = 0; field < TSNRecord::kValueCount; ++field)
            fields.push_back(RecordList::valueKey(fieldKey(field)));
    }
};

const LineKeys& lineKeys()
{
    static const LineKeys keys;
    return keys;
}

std::string_view textOf(const StoredText& stored)
{
    return stored.kind == StoredText::Text ? stored.utf8 : std::string_view();
}

// Whether the last field could be a long date ("March 5, 2024", perhaps with one line end after it), which a record
// object holds as an ISO date: it then takes the record object's conversion; no other text can be one.
bool mayBeLongDate(std::string_view text)
{
    if (!text.empty() && text.back() == '\n')
        text.remove_suffix(1);
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    return text.size() >= 8 && letter(text.front()) && text.back() >= '0' && text.back() <= '9'
        && text.find(", ") != std::string_view::npos;
}

void appendValue(std::string& line, const BLOWFISH_CTX* key, std::string_view bytes)
{
    if (!bytes.empty())
        WriteFieldString(line, key, bytes);
    line.push_back(kComma);
}

void appendNumber(std::string& line, qint64 number)
{
    char digits[24];
    const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, number);
    line.append(digits, result.ptr);
}

// What a record's line takes from its type and category, made once for each UID text.
struct LinkedNames {
    std::shared_ptr<const TSNType> type;
    QString categoryName;
};

// The line of a record read from the list, for as long as the visit is at that record.
class StoredLine final : public QRFRecordLine {
public:
    StoredLine(const RecordValues& values, const std::shared_ptr<const TSNType>& type, const QString& categoryName)
        : m_values(values)
        , m_type(type)
        , m_categoryName(categoryName)
    {
    }
    const std::shared_ptr<const TSNType>& type() const override { return m_type; }
    std::shared_ptr<TSNRecord> recordWithAttachment() const override { return nullptr; }

    // ExportAddition's record line of a record without custom labels or an attachment, from its stored texts.
    void appendLine(QByteArray& text, const BlowfishWrapper& cipher, bool forVersion4) const override
    {
        // Reused for every line and wiped after each: they hold clear values.
        thread_local std::string line;
        thread_local std::string room;
        thread_local std::string converted;
        const BLOWFISH_CTX* key = cipher.keySchedule();
        const LineKeys& keys = lineKeys();
        line.clear();
        line.append(kFalseString);
        line.push_back(kComma);
        if (const std::optional<qint64> icon = m_type->mTypeIconID())
            appendNumber(line, *icon);
        line.push_back(kComma);
        for (int field = 0; field < TSNRecord::kValueCount; ++field) {
            std::string_view bytes = textOf(m_values.text(keys.fields[std::size_t(field)], room));
            if (field == TSNRecord::kValueCount - 1 && mayBeLongDate(bytes)) {
                const QString date = ObjectTexts::isoDateFromLongDate(
                    QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
                cipher.textBytes(date, converted);
                bytes = converted;
            }
            appendValue(line, key, bytes);
        }
        if (forVersion4)
            line.append(3, kComma);
        appendNumber(line, m_type->mTypeMask().value_or(0));
        line.push_back(kComma);
        line.append(TSNType::kFieldCount, kComma);
        cipher.textBytes(m_categoryName, converted);
        appendValue(line, key, converted);
        // Line breaks inside the note stand as vertical tabs.
        const std::string_view note = textOf(m_values.text(keys.note, room));
        converted.assign(note);
        std::replace_if(
            converted.begin(), converted.end(), [](char c) { return c == '\r' || c == '\n'; }, kVerticalTab);
        appendValue(line, key, converted);
        line.push_back(kNewLine);
        text.append(line.data(), static_cast<qsizetype>(line.size()));
        for (std::string* clear : {&line, &room, &converted})
            OPENSSL_cleanse(clear->data(), clear->size());
    }

private:
    const RecordValues& m_values;
    const std::shared_ptr<const TSNType>& m_type;
    const QString& m_categoryName;
};

// Whether the record's line needs its record object: custom labels, an attachment, or a value kept as no text.
bool needsRecordObject(const RecordValues& values, std::string& room)
{
    const LineKeys& keys = lineKeys();
    if (values.text(keys.customFields, room).kind != StoredText::Absent
        || values.text(keys.attachment, room).kind != StoredText::Absent
        || values.text(keys.typeUID, room).kind != StoredText::Text
        || values.text(keys.categoryUID, room).kind != StoredText::Text
        || values.text(keys.note, room).kind == StoredText::Other)
        return true;
    return std::any_of(keys.fields.begin(), keys.fields.end(),
        [&](const RecordList::ValueKey& field) { return values.text(field, room).kind == StoredText::Other; });
}

} // namespace

namespace facaderecords {

QRFRecordLines storedQRFLines(TessarinDataBaseWrapper& facade, const TKIndexSet* positions,
    std::function<void(const TessarinDataBaseWrapper::RecordValues& values)> observe)
{
    return [&facade, positions, observe = std::move(observe)](
               const std::function<void(const QRFRecordLine& record)>& each) {
        RecordObjectsLinker linker(facade);
        // By the type's and the category's UID texts; the records of a list use a few of each.
        std::map<std::string, std::shared_ptr<const TSNType>, std::less<>> types;
        std::map<std::string, QString, std::less<>> categoryNames;
        std::string room;
        const LineKeys& keys = lineKeys();
        const FacadeResult read = facade.visitRecordValues(positions, [&](const RecordValues& values) {
            if (observe)
                observe(values);
            if (needsRecordObject(values, room)) {
                each(QRFObjectLine(linker.linked(TSNRecord::recordFromValues(values),
                    values(kRecordTypeUID).value_or(QVariant()).toString(),
                    values(kRecordCategoryUID).value_or(QVariant()).toString())));
                return;
            }
            const std::string_view typeUID = values.text(keys.typeUID, room).utf8;
            auto type = types.find(typeUID);
            if (type == types.end()) {
                const QString uid = QString::fromUtf8(typeUID.data(), static_cast<qsizetype>(typeUID.size()));
                type = types.emplace(std::string(typeUID), linker.type(uid)).first;
            }
            const std::string_view categoryUID = values.text(keys.categoryUID, room).utf8;
            auto category = categoryNames.find(categoryUID);
            if (category == categoryNames.end()) {
                const QString uid = QString::fromUtf8(categoryUID.data(), static_cast<qsizetype>(categoryUID.size()));
                category = categoryNames.emplace(std::string(categoryUID), linker.category(uid)->mCategoryName()).first;
            }
            each(StoredLine(values, type->second, category->second));
        });
        return read == FacadeResult::Success;
    };
}

} // namespace facaderecords
