// Arbitrary bytes as the mail relay's reply, cut into pieces where the input's first bytes say: the outcome read
// piece by piece is always the outcome of the whole reply scanned at once, wherever the markers fall.

#include "FuzzSupport.h"

#include "cloud/RelayReplyScanner.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // Two bytes of piece lengths (1 to 256 each, taken in turn), then the reply.
    const std::size_t cuts[2] = {std::size_t(data[0]) + 1, std::size_t(data[1]) + 1};
    const QByteArray reply(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));
    RelayReplyScanner scanner;
    qsizetype at = 0;
    for (int turn = 0; at < reply.size(); turn ^= 1) {
        const qsizetype piece = std::min<qsizetype>(qsizetype(cuts[turn]), reply.size() - at);
        const bool goOn = scanner.feed(QByteArrayView(reply).sliced(at, piece));
        at += piece;
        if (!goOn)
            break;
    }
    const RelayReplyScanner::Outcome whole = RelayReplyScanner::scanWhole(reply);
    FUZZ_REQUIRE(scanner.outcome().sent == whole.sent);
    FUZZ_REQUIRE(scanner.outcome().errorCode == whole.errorCode);
    return 0;
}
