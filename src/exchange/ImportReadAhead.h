#pragma once

// Reading the records of a long qRF text ahead on a few threads. The import takes the records one at a time, in
// order, as it would from GetNextRecord; a round of the text is cut at line starts into shares, and each share is read
// on its own thread from its first line. A share's records are handed out only when the share starts exactly where
// the record before it ended, so what the import receives is always what reading one record after another gives:
// where a record runs over a share's end (a quoted value across lines), the next round starts from there.

#include "exchange/QRFRecordReader.h"

#include "portable/Blowfish.h"

#include <cstddef>
#include <deque>
#include <vector>

class ImportReadAhead {
public:
    // For the text from `text` up to `end` of the kind; kinds other than the qRF versions, and texts too short to be
    // worth threads, are always read one record at a time.
    ImportReadAhead(int kind, const char* text, const char* end, const BLOWFISH_CTX* cipher);
    // Every record read ahead and not taken is wiped.
    ~ImportReadAhead();
    ImportReadAhead(const ImportReadAhead&) = delete;
    ImportReadAhead& operator=(const ImportReadAhead&) = delete;

    // The record at `position`, as GetNextRecord(kind, position, end, cipher, entry) reads it.
    const char* next(const char* position, ImportEntry* entry);

    // The text one thread reads in a round.
    static constexpr std::size_t kShareBytes = 512 * 1024;
    // Below this much text left, records are read one at a time (a round needs at least two shares).
    static constexpr std::size_t kMinimumBytes = 2 * kShareBytes;

private:
    struct ReadRecord {
        const char* start = nullptr;
        const char* after = nullptr;
        ImportEntry entry;
    };
    using Share = std::deque<ReadRecord>; // a deque: records never move, so no copy of a value is left behind

    void readRound(const char* position);
    void readShare(const char* from, const char* limit, Share& share) const;
    void discard();

    int m_kind;
    const char* m_end;
    const BLOWFISH_CTX* m_cipher;
    std::size_t m_workers; // 1: every record is read when it is asked for
    std::vector<Share> m_shares;
    std::size_t m_share = 0; // the share being handed out
};
