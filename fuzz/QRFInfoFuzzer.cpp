// The qRF header and password check on any text, with a fixed cipher and without. The answer is -1, 0 or 1; a
// plain file is plain whatever cipher is given, and a file that is no qRF file stays one.

#include "FuzzSupport.h"

#include "exchange/QRFFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const BLOWFISH_CTX key = [] {
        BLOWFISH_CTX ctx{};
        Blowfish_Init(&ctx, reinterpret_cast<const std::uint8_t*>(fuzz::kPassword), sizeof fuzz::kPassword - 1);
        return ctx;
    }();
    const auto* begin = reinterpret_cast<const char*>(data);
    const int withoutCipher = ProcessQRFInfo(begin, begin + size, nullptr);
    const int withCipher = ProcessQRFInfo(begin, begin + size, &key);
    FUZZ_REQUIRE(withoutCipher >= -1 && withoutCipher <= 1);
    FUZZ_REQUIRE(withCipher >= -1 && withCipher <= 1);
    FUZZ_REQUIRE((withoutCipher == -1) == (withCipher == -1));
    if (withoutCipher == 0)
        FUZZ_REQUIRE(withCipher == 0);
    return 0;
}
