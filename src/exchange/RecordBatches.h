#pragma once

// Record objects handed to an exporter a batch at a time, so that an export of many records holds the objects of
// one batch, not of all of them.

#include "model/TSNRecord.h"

#include <QList>

#include <functional>
#include <memory>

using TSNRecordList = QList<std::shared_ptr<TSNRecord>>;

// Calls `each` with every batch, in order, and answers false when the records could not be read.
using RecordBatches = std::function<bool(const std::function<void(const TSNRecordList& batch)>& each)>;

// The records as one batch; they must outlive the answer.
inline RecordBatches batchesOf(const TSNRecordList& records)
{
    return [&records](const std::function<void(const TSNRecordList& batch)>& each) {
        each(records);
        return true;
    };
}
