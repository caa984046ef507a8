#include "exchange/QRFWriter.h"

#include "exchange/CSVExport.h"
#include "exchange/ExportDate.h"
#include "exchange/ExportFile.h"
#include "exchange/ExportedRecordsWriter.h"
#include "exchange/FieldWriters.h"
#include "exchange/QRFCheckText.h"
#include "exchange/QRFFormat.h"

#include <openssl/crypto.h>

#include <array>
#include <cstdio>

namespace {

const char* headerOf(int kind)
{
    switch (kind) {
    case kQRF3FileType:
        return kTessarinqRF3Header;
    case kQRF4FileType:
        return kTessarinqRF4Header;
    case kTessarinExportFileType:
        return kTessarinHeader;
    default:
        return nullptr;
    }
}

bool isQRFExportKind(int kind)
{
    return kind == kQRF3FileType || kind == kQRF4FileType;
}

// Writes the values of one line, each enciphered on its own. Every empty value enciphers to the same block of zeros,
// and a line has many (unused labels and attachment fields), so that block is enciphered once per line.
class LineValueWriter {
public:
    LineValueWriter(std::string& out, const BLOWFISH_CTX* cipher)
        : m_out(out)
        , m_cipher(cipher)
    {
    }

    void write(std::string_view value)
    {
        if (!m_cipher || !value.empty()) {
            WriteFieldString(m_out, m_cipher, value);
        } else if (!m_hasEmptyValue) {
            const std::size_t start = m_out.size();
            WriteFieldString(m_out, m_cipher, value);
            m_hasEmptyValue = m_out.size() - start == m_emptyValue.size();
            if (m_hasEmptyValue)
                m_out.copy(m_emptyValue.data(), m_emptyValue.size(), start);
        } else {
            m_out.append(m_emptyValue.data(), m_emptyValue.size());
        }
    }

    void writeAll(std::span<const std::string_view> values)
    {
        for (const std::string_view value : values) {
            write(value);
            m_out.push_back(kComma);
        }
    }

private:
    std::string& m_out;
    const BLOWFISH_CTX* m_cipher;
    // The enciphered empty value (one block in hexadecimal), once written.
    std::array<char, 2 * kBlowfishBlockSize> m_emptyValue{};
    bool m_hasEmptyValue = false;
};

// The type line written before a record of the type.
void writeTypeLine(
    const CTessarinDatabase& database, const std::uint8_t* typeUID, std::string& block, ExportContext& context)
{
    std::array<std::string_view, kExportFieldCount + 1> nameAndLabels{};
    DBRecord* type = nullptr;
    if (!database.GetTypeByID(typeUID, &type)) {
        nameAndLabels[0] = context.unfiled;
        WriteNextQRFType(block, kUnfiledTypeIcon, nameAndLabels, 0, context.cipher);
        return;
    }
    const ReadableBody body(database, type, context.room);
    StringWalker strings = body.strings();
    for (std::string_view& text : nameAndLabels) {
        if (!strings.next(&text))
            break;
    }
    WriteNextQRFType(block, body.item()->type.iconNumber, nameAndLabels, body.item()->type.fieldMask, context.cipher);
}

} // namespace

void WriteQRFInfo(std::string& out, const BLOWFISH_CTX* cipher)
{
    if (cipher) {
        QRFCheckTextBytes check = QRFCheckText();
        BlowfishEncryptToBuffer(cipher, check.data(), check.data(), static_cast<std::uint16_t>(check.size()));
        WriteBool(out, true, true);
        WriteHexBytes(out, check.data(), check.size(), false);
        OPENSSL_cleanse(check.data(), check.size());
    } else {
        WriteBool(out, false, false);
    }
    out.push_back(kLineEnding);
}

void WriteHeader(std::string& out, int kind, const BLOWFISH_CTX* cipher)
{
    const char* header = headerOf(kind);
    if (!header)
        return;
    out.append(header);
    if (kind == kTessarinExportFileType)
        out.append(kCSVLineEnd);
    else
        out.push_back(kLineEnding);
    if (isQRFExportKind(kind))
        WriteQRFInfo(out, cipher);
}

void WriteQRFHeader(std::string& out, int kind)
{
    if (isQRFExportKind(kind))
        WriteHeader(out, kind, nullptr);
}

void WriteNextQRFRecord(std::string& out, const QRFLine& line, const BLOWFISH_CTX* cipher)
{
    LineValueWriter values(out, cipher);
    WriteBool(out, line.isType, true);
    WriteNumber(out, line.icon, true);
    values.writeAll(line.values);
    values.writeAll(line.attachment);
    WriteNumber(out, line.mask, true);
    if (!line.isType) {
        values.writeAll(line.labels);
        values.write(line.category);
        out.push_back(kComma);
        values.write(line.notes);
    }
    out.push_back(kLineEnding);
}

void WriteNextQRFType(std::string& out, std::uint16_t icon, std::span<const std::string_view> nameAndLabels,
    std::uint16_t mask, const BLOWFISH_CTX* cipher)
{
    QRFLine line;
    line.isType = true;
    line.icon = icon;
    line.values = nameAndLabels;
    line.mask = mask;
    WriteNextQRFRecord(out, line, cipher);
}

OSErr ExportQRFRecord(
    const CTessarinDatabase& database, const DBRecord* record, std::string& block, int kind, ExportContext& context)
{
    return ExportGuardingMemory([&] {
        // Nothing is appended unless the whole record can be read.
        const std::size_t start = block.size();
        const std::uint8_t* typeUID = record->record.typeUID;
        if (!UID_Equal(typeUID, context.lastTypeID)) {
            UID_Copy(context.lastTypeID, typeUID);
            const auto [line, added] = context.typeLines.try_emplace(UIDKey(typeUID));
            if (added)
                writeTypeLine(database, typeUID, line->second, context);
            block.append(line->second);
        }
        const std::string& category = context.categoryName(database, record->record.categoryUID);

        const ReadableBody body(database, record, context.room);
        ExportedRecordTexts texts;
        if (const OSErr status = ReadExportedRecordTexts(body, &texts); status != kDBNoErr) {
            block.resize(start);
            return status;
        }
        const std::string fieldTen(texts.fields[9]);
        const std::string date = createDateStringInFormat(fieldTen.c_str()).value_or(std::string());
        texts.fields[9] = date;

        char fileID[16] = "";
        if (!texts.attachmentName.empty())
            std::snprintf(fileID, sizeof fileID, "%0x", static_cast<unsigned>(body.item()->recordNumber));
        const std::array<std::string_view, 3> attachment{texts.attachmentName, texts.attachmentPassKey, fileID};

        QRFLine line;
        line.icon = body.item()->record.iconNumber;
        line.values = texts.fields;
        if (kind == kQRF4FileType)
            line.attachment = attachment;
        line.mask = body.item()->record.fieldMask;
        line.labels = texts.labels;
        line.category = category;
        line.notes = texts.notes;
        WriteNextQRFRecord(block, line, context.cipher);
        return kDBNoErr;
    });
}

OSErr ExportAllRecords(
    const CTessarinDatabase& database, eExportFileType writer, std::string& block, int kind, ExportContext& context)
{
    return ForEachExportedRecord(database, nullptr, true, [&](const DBRecord* record) {
        return writer == kExportCSVRecords ? ExportCSVRecord(database, record, block, context)
                                           : ExportQRFRecord(database, record, block, kind, context);
    });
}

OSErr ExportQRFRecords(
    const CTessarinDatabase& database, const std::vector<std::uint16_t>& indexes, std::string& block, int kind)
{
    if (!isQRFExportKind(kind))
        return kExportKindErr;
    return ExportGuardingMemory([&] {
        WriteQRFHeader(block, kind);
        ExportContext context;
        PrepExportQRFHandle(context, nullptr);
        return ForEachExportedRecord(database, &indexes, false,
            [&](const DBRecord* record) { return ExportQRFRecord(database, record, block, kind, context); });
    });
}

OSErr ExportQRFFile(const CTessarinDatabase& database, const std::vector<std::uint16_t>* indexes, bool allRecords,
    const std::string& path, int kind)
{
    if (!isQRFExportKind(kind))
        return kExportKindErr;
    const BLOWFISH_CTX* cipher = database.GetBlowfishCntx();
    return WriteExportedRecords(
        path, database, indexes, allRecords, cipher, [&](std::string& text) { WriteHeader(text, kind, cipher); },
        [&](const DBRecord* record, ExportContext& context, std::string& text) {
            return ExportQRFRecord(database, record, text, kind, context);
        });
}
