#include "exchange/ImportedRecordBatches.h"

#include <system_error>

ImportedRecordBatches::ImportedRecordBatches(
    CTessarinDatabase& database, std::map<std::string, std::string>* attachmentMap)
    : m_database(database)
    , m_attachmentMap(attachmentMap)
{
}

ImportedRecordBatches::~ImportedRecordBatches()
{
    if (m_prepared.valid())
        m_prepared.wait();
}

OSErr ImportedRecordBatches::add(UniqueHandle block, std::optional<std::pair<std::string, std::string>> attachment)
{
    if (m_refused)
        return kDBMemFullErr;
    if (!m_filling)
        m_filling.emplace(m_database);
    if (attachment)
        m_filling->attachments.emplace_back(m_filling->records.size(), std::move(*attachment));
    m_filling->records.add(std::move(block));
    if (m_filling->records.size() < kBatchRecords)
        return kDBNoErr;
    if (const OSErr status = storePrepared(); status != kDBNoErr)
        return status;
    m_preparing = std::move(m_filling);
    m_filling.reset();
    CTessarinDatabase::PreparedRecords* records = &m_preparing->records;
    try {
        m_prepared = std::async(std::launch::async, [records] { records->prepare(); });
    } catch (const std::system_error&) {
        // No thread to be had: prepared here, as the last batch is.
        records->prepare();
    }
    return kDBNoErr;
}

OSErr ImportedRecordBatches::flush()
{
    if (const OSErr status = storePrepared(); status != kDBNoErr)
        return status;
    if (!m_filling)
        return kDBNoErr;
    m_filling->records.prepare();
    const OSErr status = store(*m_filling);
    m_filling.reset();
    return status;
}

OSErr ImportedRecordBatches::storePrepared()
{
    if (m_refused)
        return kDBMemFullErr;
    if (!m_preparing)
        return kDBNoErr;
    if (m_prepared.valid())
        m_prepared.get();
    const OSErr status = store(*m_preparing);
    m_preparing.reset();
    return status;
}

OSErr ImportedRecordBatches::store(Batch& batch)
{
    const std::size_t stored = batch.records.store(m_database, true);
    for (const auto& [place, ids] : batch.attachments) {
        if (m_attachmentMap && place < stored)
            (*m_attachmentMap)[ids.first] = ids.second;
    }
    m_refused = stored < batch.records.size();
    return m_refused ? kDBMemFullErr : kDBNoErr;
}
