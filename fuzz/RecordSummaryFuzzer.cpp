// Arbitrary bytes as the JSON answer of "receiveRecordSummary.php", read into summaries with the fuzz credential key.
// Whatever the answer: a status of 0 (or none) gives no summary, each element of "arrReceivedRecords" gives one, and
// every title is a non-empty piece of the deciphered title text without the separator.

#include "FuzzSupport.h"

#include "cloud/CloudJson.h"
#include "cloud/SharedRecords.h"
#include "platform/CloudSettings.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::UsePrivateHome();
    static QCoreApplication application(*argc, *argv);
    CloudSettings settings;
    settings.credentialKey = QString::fromLatin1(fuzz::kCloudCredentialKey);
    CloudSettings::setForTesting(settings);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QVariant parsed = CloudJson::read(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QVariantMap answer = parsed.toMap();
    const QVariantList summaries = SharedRecords::receivedRecordsSummary(answer);

    const QVariant received = answer.value(QStringLiteral("arrReceivedRecords"));
    if (CloudJson::integerValue(answer, QStringLiteral("intStatus")) == 0)
        FUZZ_REQUIRE(summaries.isEmpty());
    else
        FUZZ_REQUIRE(summaries.size() == (received.typeId() == QMetaType::QVariantList ? received.toList().size() : 0));
    for (const QVariant& summary : summaries) {
        const QVariantMap entry = summary.toMap();
        const QString text = entry.value(QStringLiteral("strRecordsTitle")).toString();
        for (const QString& title : entry.value(QStringLiteral("decryptedArrayOfTitles")).toStringList()) {
            FUZZ_REQUIRE(!title.isEmpty() && !title.contains(QStringLiteral(":-:")));
            FUZZ_REQUIRE(text.contains(title));
        }
    }
    return 0;
}
