#include "sync/SyncDictionaries.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

// A number as its sign and magnitude when it is whole, else as a double.
struct SyncNumber {
    bool whole = true;
    bool negative = false;
    quint64 magnitude = 0;
    double real = 0;
};

std::optional<SyncNumber> syncNumber(const QVariant& value)
{
    SyncNumber number;
    switch (value.typeId()) {
    case QMetaType::Bool:
        number.magnitude = value.toBool() ? 1 : 0;
        return number;
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        number.magnitude = value.toULongLong();
        return number;
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Char: {
        const qint64 signedValue = value.toLongLong();
        number.negative = signedValue < 0;
        number.magnitude = number.negative ? quint64(0) - quint64(signedValue) : quint64(signedValue);
        return number;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double real = value.toDouble();
        const double magnitude = std::fabs(real);
        // A whole value within 64 bits compares exactly with the integers.
        if (std::trunc(real) == real && magnitude < 18446744073709551616.0) {
            number.negative = real < 0;
            number.magnitude = static_cast<quint64>(magnitude);
            return number;
        }
        number.whole = false;
        number.real = real;
        return number;
    }
    default:
        return std::nullopt;
    }
}

bool syncNumbersEqual(const SyncNumber& first, const SyncNumber& second)
{
    if (!first.whole || !second.whole)
        return !first.whole && !second.whole && first.real == second.real;
    // Zero has no sign.
    return first.magnitude == second.magnitude && (first.magnitude == 0 || first.negative == second.negative);
}

} // namespace

namespace SyncDictionaries {

const QStringList& contentKeys()
{
    static const QStringList keys{kSyncCategories, kSyncTypes, kSyncRecords, kViewdDetails};
    return keys;
}

bool deepEqual(const QVariant& first, const QVariant& second)
{
    const std::optional<SyncNumber> firstNumber = syncNumber(first);
    const std::optional<SyncNumber> secondNumber = syncNumber(second);
    if (firstNumber || secondNumber)
        return firstNumber && secondNumber && syncNumbersEqual(*firstNumber, *secondNumber);
    if (first.typeId() == QMetaType::QVariantMap || second.typeId() == QMetaType::QVariantMap) {
        if (first.typeId() != second.typeId())
            return false;
        const QVariantMap firstMap = first.toMap();
        const QVariantMap secondMap = second.toMap();
        if (firstMap.size() != secondMap.size())
            return false;
        for (auto it = firstMap.cbegin(); it != firstMap.cend(); ++it) {
            const auto other = secondMap.constFind(it.key());
            if (other == secondMap.cend() || !deepEqual(it.value(), other.value()))
                return false;
        }
        return true;
    }
    if (first.typeId() == QMetaType::QVariantList || second.typeId() == QMetaType::QVariantList) {
        if (first.typeId() != second.typeId())
            return false;
        const QVariantList firstList = first.toList();
        const QVariantList secondList = second.toList();
        if (firstList.size() != secondList.size())
            return false;
        for (qsizetype i = 0; i < firstList.size(); ++i)
            if (!deepEqual(firstList.at(i), secondList.at(i)))
                return false;
        return true;
    }
    return first.typeId() == second.typeId() && first == second;
}

} // namespace SyncDictionaries
