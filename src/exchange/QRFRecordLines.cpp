#include "exchange/QRFRecordLines.h"

#include "exchange/ExportAddition.h"

#include <utility>

QRFObjectLine::QRFObjectLine(std::shared_ptr<TSNRecord> record)
    : m_record(std::move(record))
    , m_type(ExportAddition::exportedTypeOf(*m_record))
{
}

void QRFObjectLine::appendLine(QByteArray& text, const BlowfishWrapper& cipher, bool forVersion4) const
{
    ExportAddition::appendRecordLine(text, *m_record, cipher, forVersion4);
}

std::shared_ptr<TSNRecord> QRFObjectLine::recordWithAttachment() const
{
    return m_record->hasAttachment() ? m_record : nullptr;
}

QRFRecordLines linesOfBatches(const RecordBatches& batches)
{
    return [batches](const std::function<void(const QRFRecordLine& record)>& each) {
        return batches([&each](const TSNRecordList& batch) {
            for (const std::shared_ptr<TSNRecord>& record : batch)
                each(QRFObjectLine(record));
        });
    };
}
