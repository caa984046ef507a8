#include "exchange/ImportReadAhead.h"

#include "exchange/ExchangeCodes.h"
#include "exchange/Import.h"
#include "exchange/TextTokenizer.h"
#include "facade/SharedOutWork.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {

bool readsLinesAlone(int kind)
{
    return kind == kQRF1FileType || kind == kQRF2FileType || kind == kQRF3FileType || kind == kQRF4FileType;
}

// Exchanges two entries part by part (entries cannot be moved: a moved-from text could leave a copy behind).
void exchange(ImportEntry& a, ImportEntry& b)
{
    std::swap(a.isType, b.isType);
    std::swap(a.icon, b.icon);
    std::swap(a.mask, b.mask);
    a.values.swap(b.values);
    a.labels.swap(b.labels);
    a.category.swap(b.category);
    a.attachment.swap(b.attachment);
}

// A rough count of the records in that many bytes, for choosing how many threads are worth it.
constexpr std::size_t kBytesPerRecord = 512;

} // namespace

ImportReadAhead::ImportReadAhead(int kind, const char* text, const char* end, const BLOWFISH_CTX* cipher)
    : m_kind(kind)
    , m_end(end)
    , m_cipher(cipher)
    , m_workers(
          readsLinesAlone(kind) ? SharedOutWork::workersFor(static_cast<std::size_t>(end - text) / kBytesPerRecord) : 1)
{
}

ImportReadAhead::~ImportReadAhead()
{
    discard();
}

void ImportReadAhead::discard()
{
    // Each entry wipes itself as it goes.
    m_shares.clear();
    m_share = 0;
}

const char* ImportReadAhead::next(const char* position, ImportEntry* entry)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        while (m_share < m_shares.size() && m_shares[m_share].empty())
            ++m_share;
        if (m_share < m_shares.size()) {
            ReadRecord& ahead = m_shares[m_share].front();
            if (ahead.start == position) {
                entry->clear();
                exchange(*entry, ahead.entry);
                const char* after = ahead.after;
                m_shares[m_share].pop_front();
                return after;
            }
        }
        // Nothing read ahead from here: a new round starts at the position.
        discard();
        if (attempt == 0)
            readRound(position);
    }
    return GetNextRecord(m_kind, position, m_end, m_cipher, entry);
}

void ImportReadAhead::readRound(const char* position)
{
    const std::size_t left = static_cast<std::size_t>(m_end - position);
    if (m_workers < 2 || left < kMinimumBytes)
        return;
    // Shares start at line starts; the round ends at one too (or at the end of the text).
    std::vector<const char*> starts{position};
    for (std::size_t i = 1; i <= m_workers; ++i) {
        const std::size_t offset = i * kShareBytes;
        const char* start = offset >= left ? m_end : SkipLine(position + offset, m_end);
        if (start <= starts.back())
            continue;
        starts.push_back(start);
        if (start == m_end)
            break;
    }
    if (starts.size() < 3)
        return; // one share (a line longer than a share): nothing to gain
    m_shares.resize(starts.size() - 1);
    SharedOutWork::run(m_shares.size(), m_shares.size(), [&](std::size_t, std::size_t from, std::size_t to) {
        for (std::size_t share = from; share < to; ++share)
            readShare(starts[share], starts[share + 1], m_shares[share]);
    });
}

void ImportReadAhead::readShare(const char* from, const char* limit, Share& share) const
{
    // A share that runs out of memory ends early: the records from there are read one at a time.
    try {
        for (const char* position = from; position < limit;) {
            ReadRecord& read = share.emplace_back();
            read.start = position;
            read.after = GetNextRecord(m_kind, position, m_end, m_cipher, &read.entry);
            // The import stops at these; nothing after them is asked for.
            if (!read.after || read.after <= position || IsEndOfText(read.after, m_end))
                return;
            position = read.after;
        }
    } catch (const std::bad_alloc&) {
        if (!share.empty())
            share.pop_back();
    }
}
