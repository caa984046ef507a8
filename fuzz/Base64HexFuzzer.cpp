// Base64 and hexadecimal decoding of arbitrary text (the bytes read as UTF-8 and as Latin-1). What a decoder gives,
// encoded and decoded again, is the same bytes.

#include "FuzzSupport.h"

#include "model/NSDataAdditions.h"
#include "model/RandomString.h"

#include <QString>

namespace {

void decode(const QString& text)
{
    const QByteArray bytes = NSDataAdditions::dataWithBase64EncodedString(text);
    FUZZ_REQUIRE(NSDataAdditions::dataWithBase64EncodedString(NSDataAdditions::base64Encoding(bytes)) == bytes);
    FUZZ_REQUIRE(NSDataAdditions::dataWithBase64EncodedString(NSDataAdditions::base64EncodingWithLineLength(bytes, 76))
        == bytes);

    const QByteArray hex = RandomString::dataFromHexString(text);
    FUZZ_REQUIRE(RandomString::dataFromHexString(NSDataAdditions::hexaDecimalRepresentation(hex)) == hex);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto* text = reinterpret_cast<const char*>(data);
    const auto length = static_cast<qsizetype>(size);
    decode(QString::fromUtf8(text, length));
    decode(QString::fromLatin1(text, length));
    return 0;
}
