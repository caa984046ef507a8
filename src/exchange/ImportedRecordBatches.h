#pragma once

// The records an import builds, stored in batches so that enciphering them runs beside the building of the next
// ones: while one batch is prepared on another thread, the import builds the next, and each batch enters the table,
// in the order of its records, before the next one does. Anything else the import enters in the table (a new type
// or category) is preceded by flush, so the table holds the items in the order they were made, as when each record
// is stored at once.

#include "portable/CTessarinDatabase.h"

#include <cstddef>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class ImportedRecordBatches {
public:
    // `attachmentMap` (may be null) receives an old attachment id's new one once its record is stored.
    ImportedRecordBatches(CTessarinDatabase& database, std::map<std::string, std::string>* attachmentMap);
    // Waits for a batch being prepared; what was not stored is released.
    ~ImportedRecordBatches();
    ImportedRecordBatches(const ImportedRecordBatches&) = delete;
    ImportedRecordBatches& operator=(const ImportedRecordBatches&) = delete;

    // Takes a built record (body plain); `attachment`, when set, is the (old, new) attachment id pair to enter in
    // the map, if there is one, once the record is stored. kDBNoErr, or kDBMemFullErr when a record of an earlier batch
    // was refused: it and every record after it stay out of the table.
    OSErr add(UniqueHandle block, std::optional<std::pair<std::string, std::string>> attachment);
    // Stores every record taken so far; kDBNoErr, or kDBMemFullErr as above.
    OSErr flush();

    // Records per batch: enough that a thread is worth it, few enough that the last batch, prepared on the
    // import's own thread, is short.
    static constexpr std::size_t kBatchRecords = 512;

private:
    struct Batch {
        explicit Batch(const CTessarinDatabase& database)
            : records(database)
        {
        }
        CTessarinDatabase::PreparedRecords records;
        // The batch's records that have an attachment, by their place in it: (place, (old id, new id)).
        std::vector<std::pair<std::size_t, std::pair<std::string, std::string>>> attachments;
    };

    // Waits for the batch being prepared, if any, and stores it.
    OSErr storePrepared();
    OSErr store(Batch& batch);

    CTessarinDatabase& m_database;
    std::map<std::string, std::string>* m_attachmentMap;
    std::optional<Batch> m_filling;
    std::optional<Batch> m_preparing;
    std::future<void> m_prepared;
    bool m_refused = false;
};
