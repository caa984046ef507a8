// Any bytes as the deciphered JSON text of an sQRF row: taken as an object and checked as a category, type and
// record row. A checked row passes its check again unchanged, and every name in it that can reach a path is safe.

#include "FuzzSupport.h"

#include "exchange/SQRFRowChecks.h"

#include "platform/SafePath.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<QVariantMap> row =
        SQRFRowChecks::rowObject(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!row)
        return 0;
    if (const std::optional<QVariantMap> category = SQRFRowChecks::checkedCategoryRow(*row))
        FUZZ_REQUIRE(SQRFRowChecks::checkedCategoryRow(*category) == category);
    if (const std::optional<QVariantMap> type = SQRFRowChecks::checkedTypeRow(*row)) {
        FUZZ_REQUIRE(SQRFRowChecks::checkedTypeRow(*type) == type);
        if (type->contains(QStringLiteral("m")))
            FUZZ_REQUIRE(type->value(QStringLiteral("m")).toLongLong() <= SQRFRowChecks::kMaxMask);
    }
    if (const std::optional<QVariantMap> record = SQRFRowChecks::checkedRecordRow(*row)) {
        FUZZ_REQUIRE(SQRFRowChecks::checkedRecordRow(*record) == record);
        const QVariantMap attach = record->value(QStringLiteral("attach")).toMap();
        if (!attach.isEmpty()) {
            FUZZ_REQUIRE(SQRFRowChecks::isAttachmentID(attach.value(QStringLiteral("aid"))));
            FUZZ_REQUIRE(
                SafePath::isSafeName(SQRFRowChecks::attachmentFileName(attach.value(QStringLiteral("n")).toString())));
        }
    }
    return 0;
}
