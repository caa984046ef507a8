// Any bytes as the data file of an sQRF archive: the header is split, the password checked with a fixed password
// (the one the exchange tests write their seed archives with), and the rows deciphered and checked. Every row is
// either kept or counted as skipped, nothing is deciphered without a passed check, and a kept row passes its check
// again unchanged.

#include "FuzzSupport.h"

#include "exchange/SQRFImporter.h"
#include "exchange/SQRFRowChecks.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString kSeedPassword = QString::fromUtf8("P\xC3\xA4ssword 1");
    SQRFImporter importer;
    const bool read =
        importer.readDataFileBytes(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    FUZZ_REQUIRE(read == !importer.header().isEmpty());
    const bool opens = importer.validatePassword(kSeedPassword);
    FUZZ_REQUIRE(!opens || read);
    FUZZ_REQUIRE(!importer.validatePassword(QString()));
    FUZZ_REQUIRE(importer.importSQRFFile() == opens);
    if (!opens) {
        FUZZ_REQUIRE(importer.records().isEmpty() && importer.categories().isEmpty() && importer.types().isEmpty());
        return 0;
    }
    FUZZ_REQUIRE(importer.categories().size() + importer.skippedCategoryRows() == importer.categoryDictArray().size());
    FUZZ_REQUIRE(importer.types().size() + importer.skippedTypeRows() == importer.typeDictArray().size());
    FUZZ_REQUIRE(importer.records().size() + importer.skippedRecordRows() == importer.recordDictArray().size());
    for (const QVariant& row : importer.records())
        FUZZ_REQUIRE(SQRFRowChecks::checkedRecordRow(row.toMap()) == row.toMap());
    return 0;
}
