#include "exchange/CSVExport.h"

#include "exchange/ExportDate.h"
#include "exchange/ExportFile.h"
#include "exchange/ExportedRecordsWriter.h"
#include "exchange/FieldWriters.h"
#include "exchange/QRFFormat.h"
#include "exchange/QRFWriter.h"

void WriteNextRecord(
    std::string& out, std::span<const std::string_view, kCSVValueCount> values, std::string_view category)
{
    for (const std::string_view value : values) {
        WriteCSVExportValue(out, value);
        out.push_back(kComma);
    }
    WriteCSVExportValue(out, category);
    out.append(kCSVLineEnd);
}

OSErr ExportCSVRecord(
    const CTessarinDatabase& database, const DBRecord* record, std::string& block, ExportContext& context)
{
    return ExportGuardingMemory([&] {
        const std::string& typeName = context.typeName(database, record->record.typeUID);
        const std::string& category = context.categoryName(database, record->record.categoryUID);
        const ReadableBody body(database, record, context.room);
        ExportedRecordTexts texts;
        if (const OSErr status = ReadExportedRecordTexts(body, &texts); status != kDBNoErr)
            return status;
        const std::string fieldTen(texts.fields[9]);
        // A text that is no stored date goes out as it stands: the import keeps a value it cannot read as a date.
        const std::string date = createDateStringInFormat(fieldTen.c_str()).value_or(fieldTen);

        std::array<std::string_view, kCSVValueCount> values;
        values[0] = typeName;
        std::copy_n(texts.fields.begin(), 9, values.begin() + 1);
        values[10] = date;
        values[11] = texts.notes;
        WriteNextRecord(block, values, category);
        return kDBNoErr;
    });
}

OSErr ExportCSVFile(const CTessarinDatabase& database, const std::vector<std::uint16_t>* indexes, bool allRecords,
    const std::string& path)
{
    return WriteExportedRecords(
        path, database, indexes, allRecords, nullptr,
        [](std::string& text) { WriteHeader(text, kTessarinExportFileType, nullptr); },
        [&](const DBRecord* record, ExportContext& context, std::string& text) {
            return ExportCSVRecord(database, record, text, context);
        });
}
