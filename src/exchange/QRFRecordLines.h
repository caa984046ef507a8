#pragma once

// Records handed to the qRF exporter one at a time, each as what its text needs: the type its line is written
// under and the line itself. A source may write the line from record objects or straight from stored values.

#include "exchange/RecordBatches.h"
#include "model/BlowfishWrapper.h"
#include "model/TSNRecord.h"
#include "model/TSNType.h"

#include <QByteArray>

#include <functional>
#include <memory>

class QRFRecordLine {
public:
    virtual ~QRFRecordLine() = default;
    // The type whose line comes before the record's when the type before it differs.
    virtual const std::shared_ptr<const TSNType>& type() const = 0;
    // Appends the record's line ("F", a comma and its description; see ExportAddition::appendRecordLine).
    virtual void appendLine(QByteArray& text, const BlowfishWrapper& cipher, bool forVersion4) const = 0;
    // The record object when the record has an attachment, whose file goes into the archive; null otherwise.
    virtual std::shared_ptr<TSNRecord> recordWithAttachment() const = 0;
};

// Calls `each` with every record, in order, and answers false when the records could not be read.
using QRFRecordLines = std::function<bool(const std::function<void(const QRFRecordLine& record)>& each)>;

// The line of a record object.
class QRFObjectLine final : public QRFRecordLine {
public:
    explicit QRFObjectLine(std::shared_ptr<TSNRecord> record);
    const std::shared_ptr<const TSNType>& type() const override { return m_type; }
    void appendLine(QByteArray& text, const BlowfishWrapper& cipher, bool forVersion4) const override;
    std::shared_ptr<TSNRecord> recordWithAttachment() const override;

private:
    std::shared_ptr<TSNRecord> m_record;
    std::shared_ptr<const TSNType> m_type;
};

// The records of the batches, in order, as object lines.
QRFRecordLines linesOfBatches(const RecordBatches& batches);
