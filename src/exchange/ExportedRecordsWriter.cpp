#include "exchange/ExportedRecordsWriter.h"

#include "exchange/ExportFile.h"
#include "facade/SharedOutWork.h"

#include <algorithm>
#include <future>
#include <memory>
#include <system_error>

namespace {

// An export's text as a run of pieces, each reserved once at twice kExportPieceSize and wiped when it goes.
class ExportPieces {
public:
    std::string& room()
    {
        if (m_pieces.empty() || m_pieces.back()->bytes.size() >= kExportPieceSize) {
            m_pieces.push_back(std::make_unique<ExportedText>());
            m_pieces.back()->bytes.reserve(2 * kExportPieceSize);
        }
        return m_pieces.back()->bytes;
    }

    // Writes every piece in order, wiping and releasing each once written.
    OSErr writeOut(const ExportPieceWriter& write)
    {
        OSErr status = kDBNoErr;
        for (std::unique_ptr<ExportedText>& piece : m_pieces) {
            if (status == kDBNoErr && !piece->bytes.empty())
                status = write(piece->bytes);
            piece.reset();
        }
        m_pieces.clear();
        return status;
    }

private:
    std::vector<std::unique_ptr<ExportedText>> m_pieces;
};

// One share: its records' text and the first code that was not 0.
struct ExportShare {
    ExportPieces text;
    OSErr status = kDBNoErr;
};
using ExportRound = std::vector<ExportShare>;

// How the records are cut: rounds of one share per thread, the shares evened out so no round leaves threads idle.
struct ShareLayout {
    std::size_t recordsPerShare = 1;
    std::size_t shares = 0;
};

ShareLayout layoutFor(std::size_t records, std::size_t workers)
{
    const std::size_t perRound = workers * kExportShareRecords;
    const std::size_t rounds = std::max<std::size_t>(1, (records + perRound - 1) / perRound);
    ShareLayout layout;
    layout.recordsPerShare = std::max<std::size_t>(1, (records + workers * rounds - 1) / (workers * rounds));
    layout.shares = (records + layout.recordsPerShare - 1) / layout.recordsPerShare;
    return layout;
}

// Writes the round's shares in order; the first failure, a share's or a write's, is the answer.
OSErr writeRound(ExportRound& round, const ExportPieceWriter& write)
{
    for (ExportShare& share : round) {
        const OSErr written = share.text.writeOut(write);
        if (share.status != kDBNoErr)
            return share.status;
        if (written != kDBNoErr)
            return written;
    }
    return kDBNoErr;
}

// Writes the round on a thread of its own; on the calling thread when none can be had.
std::future<OSErr> writeRoundMeanwhile(std::shared_ptr<ExportRound> round, const ExportPieceWriter& write)
{
    try {
        return std::async(std::launch::async, [round, &write] { return writeRound(*round, write); });
    } catch (const std::system_error&) {
        std::promise<OSErr> done;
        done.set_value(writeRound(*round, write));
        return done.get_future();
    }
}

} // namespace

OSErr WriteExportedRecords(const std::string& path, const CTessarinDatabase& database,
    const std::vector<std::uint16_t>* indexes, bool allRecords, const BLOWFISH_CTX* cipher,
    const std::function<void(std::string& text)>& begin, const ExportRecordAppender& append)
{
    return WriteExportFileInPieces(path, [&](const ExportPieceWriter& write) {
        return ExportGuardingMemory([&] {
            std::vector<const DBRecord*> records;
            (void)ForEachExportedRecord(database, indexes, allRecords, [&](const DBRecord* record) {
                records.push_back(record);
                return kDBNoErr;
            });

            // Contexts are made here: making one asks for a translated name.
            const std::size_t workers = SharedOutWork::workersFor(records.size());
            std::vector<std::unique_ptr<ExportContext>> contexts;
            for (std::size_t worker = 0; worker < workers; ++worker) {
                contexts.push_back(std::make_unique<ExportContext>());
                PrepExportQRFHandle(*contexts.back(), cipher);
            }

            ExportedText head;
            begin(head.bytes);
            if (const OSErr status = write(head.bytes); status != kDBNoErr)
                return status;

            const ShareLayout layout = layoutFor(records.size(), workers);
            // The previous round's text, going out while this one is formatted (waited for when it goes).
            std::future<OSErr> writing;
            for (std::size_t firstShare = 0; firstShare < layout.shares; firstShare += workers) {
                auto round = std::make_shared<ExportRound>(std::min(workers, layout.shares - firstShare));
                SharedOutWork::run(
                    round->size(), round->size(), [&](std::size_t worker, std::size_t from, std::size_t to) {
                        ExportContext& context = *contexts[worker];
                        for (std::size_t share = from; share < to; ++share) {
                            const std::size_t first = (firstShare + share) * layout.recordsPerShare;
                            const std::size_t last = std::min(first + layout.recordsPerShare, records.size());
                            UID_Copy(
                                context.lastTypeID, first == 0 ? kAllCategories : records[first - 1]->record.typeUID);
                            ExportShare& out = (*round)[share];
                            out.status = ExportGuardingMemory([&] {
                                for (std::size_t i = first; i < last; ++i) {
                                    if (const OSErr status = append(records[i], context, out.text.room());
                                        status != kDBNoErr)
                                        return status;
                                }
                                return kDBNoErr;
                            });
                        }
                    });
                if (writing.valid()) {
                    if (const OSErr status = writing.get(); status != kDBNoErr)
                        return status;
                }
                writing = writeRoundMeanwhile(round, write);
            }
            return writing.valid() ? writing.get() : kDBNoErr;
        });
    });
}
