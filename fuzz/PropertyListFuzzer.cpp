// The property-list reader on arbitrary bytes. A value the reader gives and the writer accepts must read back the
// same after one write: otherwise a preference store or smart-list file changes, or stops saving, after one load.

#include "FuzzSupport.h"

#include "platform/PropertyList.h"

#include <QByteArray>
#include <QVariantList>
#include <QVariantMap>

#include <cmath>

namespace {

// QVariant equality, but the same type on both sides and a NaN equal to itself.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.typeId() != b.typeId())
        return false;
    switch (a.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap left = a.toMap();
        const QVariantMap right = b.toMap();
        if (left.size() != right.size())
            return false;
        for (auto l = left.cbegin(), r = right.cbegin(); l != left.cend(); ++l, ++r) {
            if (l.key() != r.key() || !sameValue(l.value(), r.value()))
                return false;
        }
        return true;
    }
    case QMetaType::QVariantList: {
        const QVariantList left = a.toList();
        const QVariantList right = b.toList();
        if (left.size() != right.size())
            return false;
        for (qsizetype i = 0; i < left.size(); ++i) {
            if (!sameValue(left[i], right[i]))
                return false;
        }
        return true;
    }
    case QMetaType::Double:
        return (std::isnan(a.toDouble()) && std::isnan(b.toDouble())) || a.toDouble() == b.toDouble();
    default:
        return a == b;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray xml(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QVariant value = PropertyList::read(xml);
    if (!value.isValid())
        return 0;
    QByteArray written;
    if (!PropertyList::write(value, &written))
        return 0;
    const QVariant again = PropertyList::read(written);
    FUZZ_REQUIRE(again.isValid());
    FUZZ_REQUIRE(sameValue(value, again));
    return 0;
}
