#include "exchange/TSNQRFExporter.h"

#include "exchange/ExportAddition.h"
#include "exchange/ExportAppenders.h"
#include "exchange/QRFCheckText.h"
#include "exchange/QRFFormat.h"

#include <openssl/crypto.h>

#include <algorithm>

TSNQRFExporter::TSNQRFExporter() = default;

TSNQRFExporter::~TSNQRFExporter()
{
    // A plain export's text holds every value in clear.
    m_fileData.fill('\0');
}

int TSNQRFExporter::checkForAttachmentInRecords(const TSNRecordList& records)
{
    const bool any = std::any_of(records.begin(), records.end(),
        [](const std::shared_ptr<TSNRecord>& record) { return record->hasAttachment(); });
    return any ? kKindWithAttachments : kKindWithoutAttachments;
}

void TSNQRFExporter::writeHeaderofType(int kind, const BlowfishWrapper& cipher)
{
    m_fileData.append(kind == kKindWithAttachments ? kTessarinqRF4Header : kTessarinqRF3Header);
    m_fileData.append(kNewLine);
    if (cipher.passEnabled()) {
        ExportAppenders::writeBool(m_fileData, true);
        ExportAppenders::writeComma(m_fileData);
        QRFCheckTextBytes check = QRFCheckText();
        // The check text and its zero fill, enciphered: 48 bytes.
        ExportAppenders::writeHexData(m_fileData,
            cipher.encryptString(QString::fromLatin1(
                reinterpret_cast<const char*>(check.data()), static_cast<qsizetype>(check.size()))));
        OPENSSL_cleanse(check.data(), check.size());
    } else {
        ExportAppenders::writeBool(m_fileData, false);
    }
    m_fileData.append(kNewLine);
}

void TSNQRFExporter::writeRecords(const TSNRecordList& records, const BlowfishWrapper& cipher)
{
    const TSNType* current = nullptr;
    for (const std::shared_ptr<TSNRecord>& record : records) {
        const TSNType& type = ExportAddition::exportedTypeOf(*record);
        if (!current || type.mTypeUID() != current->mTypeUID()) {
            current = &type;
            ExportAddition::appendTypeLine(m_fileData, type, cipher);
        }
        ExportAddition::appendRecordLine(m_fileData, *record, cipher, m_isVersion4);
    }
}
