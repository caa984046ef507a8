// Arbitrary bytes as the body of a cloud answer: the parsed result and its "auth" code, as the request operation
// reads them. A parsed result written again as a request body is JSON again.

#include "FuzzSupport.h"

#include "cloud/CloudJson.h"

#include <QByteArray>
#include <QVariant>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QVariant result = CloudJson::read(bytes);
    const int auth = CloudJson::authCode(result);
    FUZZ_REQUIRE(result.isValid() || auth == 0);
    if (result.isValid())
        FUZZ_REQUIRE(CloudJson::read(CloudJson::write(result)).isValid());
    return 0;
}
