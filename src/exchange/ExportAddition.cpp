#include "exchange/ExportAddition.h"

#include "exchange/ExportAppenders.h"
#include "exchange/FieldWriters.h"
#include "exchange/QRFFormat.h"

#include <openssl/crypto.h>

#include <optional>
#include <string>
#include <string_view>

namespace ExportAddition {

namespace {

void appendNumber(QByteArray& data, qint64 number)
{
    data.append(QByteArray::number(number));
    ExportAppenders::writeComma(data);
}

void appendLabels(QByteArray& data, const TSNType& type, const BlowfishWrapper& cipher)
{
    for (int position = 1; position <= TSNType::kFieldCount; ++position)
        appendEncodedValue(data, type.field(position), cipher);
}

void appendEmptyValues(QByteArray& data, int count)
{
    for (int i = 0; i < count; ++i)
        ExportAppenders::writeComma(data);
}

// A customised record's own type, when it has one.
const TSNType* customTypeOf(const TSNRecord& record)
{
    return record.misCustomized() ? record.mRecordCustomType().get() : nullptr;
}

// The record's own value when customised and set, else its type's.
std::optional<qint64> customisedOrTypeValue(const TSNRecord& record, std::optional<qint64> (TSNType::*value)() const)
{
    if (const TSNType* custom = customTypeOf(record); custom && (custom->*value)())
        return (custom->*value)();
    return (*exportedTypeOf(record).*value)();
}

QString notesWithVerticalTabs(QString notes)
{
    notes.replace(QLatin1Char('\r'), QLatin1Char(kVerticalTab));
    notes.replace(QLatin1Char('\n'), QLatin1Char(kVerticalTab));
    return notes;
}

} // namespace

void appendEncodedValue(QByteArray& data, const QString& text, const BlowfishWrapper& cipher)
{
    if (!text.isEmpty()) {
        // The database's own export writes values by the same rule: its writer does the work, in buffers of this
        // thread reused for every value (no buffer made per value), wiped after each, as they hold clear bytes.
        thread_local std::string bytes;
        thread_local std::string encoded;
        cipher.textBytes(text, bytes);
        encoded.clear();
        WriteFieldString(encoded, cipher.keySchedule(), bytes);
        data.append(encoded.data(), static_cast<qsizetype>(encoded.size()));
        OPENSSL_cleanse(bytes.data(), bytes.size());
        OPENSSL_cleanse(encoded.data(), encoded.size());
    }
    ExportAppenders::writeComma(data);
}

std::shared_ptr<const TSNType> exportedTypeOf(const TSNRecord& record)
{
    if (const std::shared_ptr<TSNType>& type = record.mType())
        return type;
    return TSNType::UnfiledType();
}

namespace {

// The descriptions are written straight into the text they belong to: no line of its own to copy and wipe.
void appendTypeDescription(QByteArray& line, const TSNType& type, const BlowfishWrapper& cipher)
{
    appendNumber(line, type.mTypeIconID().value_or(kIconOfTypeWithoutIcon));
    appendEncodedValue(line, type.mTypeName(), cipher);
    appendLabels(line, type, cipher);
    appendNumber(line, type.mTypeMask().value_or(0));
    line.append(kNewLine);
}

void appendRecordDescription(QByteArray& line, const TSNRecord& record, const BlowfishWrapper& cipher, bool forVersion4)
{
    if (const std::optional<qint64> icon = customisedOrTypeValue(record, &TSNType::mTypeIconID))
        line.append(QByteArray::number(*icon));
    ExportAppenders::writeComma(line);

    for (int position = 1; position <= TSNRecord::kValueCount; ++position)
        appendEncodedValue(line, record.value(position), cipher);

    if (forVersion4) {
        if (record.hasAttachment()) {
            appendEncodedValue(line, record.mAttachmentName(), cipher);
            appendEncodedValue(line, record.mAttachmentPassKey(), cipher);
            const std::optional<std::uint32_t> id = record.mDUID();
            appendEncodedValue(line, id ? QString::number(*id, 16) : QString(), cipher);
        } else {
            appendEmptyValues(line, 3);
        }
    }

    appendNumber(line, customisedOrTypeValue(record, &TSNType::mTypeMask).value_or(0));

    if (const TSNType* custom = customTypeOf(record))
        appendLabels(line, *custom, cipher);
    else
        appendEmptyValues(line, TSNType::kFieldCount);

    const std::shared_ptr<TSNCategory>& category = record.mCategory();
    appendEncodedValue(line, category ? category->mCategoryName() : QString(), cipher);
    appendEncodedValue(line, notesWithVerticalTabs(record.mNotes()), cipher);
    line.append(kNewLine);
}

} // namespace

QByteArray descriptionAsQRFusingContext(const TSNType& type, const BlowfishWrapper& cipher)
{
    QByteArray line;
    appendTypeDescription(line, type, cipher);
    return line;
}

QByteArray descriptionAsQRFusingContext(const TSNRecord& record, const BlowfishWrapper& cipher, bool forVersion4)
{
    QByteArray line;
    appendRecordDescription(line, record, cipher, forVersion4);
    return line;
}

void appendTypeLine(QByteArray& data, const TSNType& type, const BlowfishWrapper& cipher)
{
    ExportAppenders::writeBool(data, true);
    ExportAppenders::writeComma(data);
    appendTypeDescription(data, type, cipher);
}

void appendRecordLine(QByteArray& data, const TSNRecord& record, const BlowfishWrapper& cipher, bool forVersion4)
{
    ExportAppenders::writeBool(data, false);
    ExportAppenders::writeComma(data);
    appendRecordDescription(data, record, cipher, forVersion4);
}

} // namespace ExportAddition
