// The entry-name check alone: an accepted name can never lead out of the folder it is unpacked into.

#include "FuzzSupport.h"

#include "platform/ZipArchive.h"

#include <QByteArray>
#include <QList>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray name(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!ZipArchive::isSafeEntryName(name))
        return 0;
    FUZZ_REQUIRE(!name.isEmpty());
    FUZZ_REQUIRE(!name.startsWith('/'));
    FUZZ_REQUIRE(!name.contains('\\'));
    FUZZ_REQUIRE(!name.contains('\0'));
    QByteArray trimmed = name;
    if (trimmed.endsWith('/'))
        trimmed.chop(1);
    for (const QByteArray& component : trimmed.split('/')) {
        FUZZ_REQUIRE(!component.isEmpty());
        FUZZ_REQUIRE(component != "." && component != "..");
    }
    return 0;
}
