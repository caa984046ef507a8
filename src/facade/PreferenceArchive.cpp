#include "facade/PreferenceArchive.h"

#include "platform/PropertyList.h"

#include <QVariantMap>
#include <QtDebug>

#include <algorithm>
#include <cmath>

namespace PreferenceArchive {

namespace {

const QString kArchiveKey = QStringLiteral("Archive");
const QString kVersionKey = QStringLiteral("Version");

const QString kFontKind = QStringLiteral("Font");
const QString kColorKind = QStringLiteral("Color");
const QString kSortDescriptorKind = QStringLiteral("SortDescriptor");
const QString kTextKind = QStringLiteral("Text");

const QString kDescriptionKey = QStringLiteral("Description");
const QString kRedKey = QStringLiteral("Red");
const QString kGreenKey = QStringLiteral("Green");
const QString kBlueKey = QStringLiteral("Blue");
const QString kAlphaKey = QStringLiteral("Alpha");
const QString kSortKeyKey = QStringLiteral("Key");
const QString kAscendingKey = QStringLiteral("Ascending");
const QString kTextKey = QStringLiteral("Text");

// Archives are written under the limits they are read with, so that every archive made reads back.
PropertyList::Limits archiveLimits()
{
    PropertyList::Limits limits;
    limits.maxBytes = kMaxArchiveBytes;
    limits.maxDepth = 4;
    return limits;
}

QByteArray archive(const QString& kind, QVariantMap fields)
{
    fields.insert(kArchiveKey, kind);
    fields.insert(kVersionKey, kVersion);
    QByteArray bytes;
    QString error;
    if (!PropertyList::write(fields, &bytes, &error, archiveLimits()))
        qWarning("preference archive: a %s cannot be archived: %s", qPrintable(kind), qPrintable(error));
    return bytes;
}

// The fields of an archive of the kind, or none.
std::optional<QVariantMap> fieldsOf(const QByteArray& bytes, const QString& kind)
{
    if (bytes.isEmpty() || bytes.size() > kMaxArchiveBytes)
        return std::nullopt;
    const QVariant value = PropertyList::read(bytes, nullptr, archiveLimits());
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap fields = value.toMap();
    if (fields.value(kArchiveKey).toString() != kind)
        return std::nullopt;
    bool ok = false;
    const qlonglong version = fields.value(kVersionKey).toLongLong(&ok);
    if (!ok || version < 1 || version > kVersion)
        return std::nullopt;
    return fields;
}

bool isText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString;
}

std::optional<double> number(const QVariantMap& fields, const QString& key)
{
    const QVariant value = fields.value(key);
    const int type = value.typeId();
    if (type != QMetaType::Double && type != QMetaType::LongLong && type != QMetaType::ULongLong)
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

double clampedComponent(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

} // namespace

QByteArray archiveFont(const QFont& font)
{
    return archive(kFontKind, {{kDescriptionKey, font.toString()}});
}

std::optional<QFont> unarchiveFont(const QByteArray& bytes)
{
    const std::optional<QVariantMap> fields = fieldsOf(bytes, kFontKind);
    if (!fields || !isText(fields->value(kDescriptionKey)))
        return std::nullopt;
    QFont font;
    if (!font.fromString(fields->value(kDescriptionKey).toString()))
        return std::nullopt;
    return font;
}

QByteArray archiveColor(double red, double green, double blue, double alpha)
{
    // A reader takes finite components only.
    if (!std::isfinite(red) || !std::isfinite(green) || !std::isfinite(blue) || !std::isfinite(alpha)) {
        qWarning(
            "preference archive: a %s cannot be archived: a component is not a finite number", qPrintable(kColorKind));
        return {};
    }
    return archive(kColorKind, {{kRedKey, red}, {kGreenKey, green}, {kBlueKey, blue}, {kAlphaKey, alpha}});
}

QByteArray archiveColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return archiveColor(rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF());
}

std::optional<QColor> unarchiveColor(const QByteArray& bytes)
{
    const std::optional<QVariantMap> fields = fieldsOf(bytes, kColorKind);
    if (!fields)
        return std::nullopt;
    const auto red = number(*fields, kRedKey);
    const auto green = number(*fields, kGreenKey);
    const auto blue = number(*fields, kBlueKey);
    const auto alpha = number(*fields, kAlphaKey);
    if (!red || !green || !blue || !alpha)
        return std::nullopt;
    return QColor::fromRgbF(float(clampedComponent(*red)), float(clampedComponent(*green)),
        float(clampedComponent(*blue)), float(clampedComponent(*alpha)));
}

QByteArray archiveSortDescriptor(const SortDescriptor& descriptor)
{
    return archive(kSortDescriptorKind, {{kSortKeyKey, descriptor.key}, {kAscendingKey, descriptor.ascending}});
}

std::optional<SortDescriptor> unarchiveSortDescriptor(const QByteArray& bytes)
{
    const std::optional<QVariantMap> fields = fieldsOf(bytes, kSortDescriptorKind);
    if (!fields || !isText(fields->value(kSortKeyKey)) || fields->value(kAscendingKey).typeId() != QMetaType::Bool)
        return std::nullopt;
    return SortDescriptor{fields->value(kSortKeyKey).toString(), fields->value(kAscendingKey).toBool()};
}

QByteArray archiveText(const QString& text)
{
    return archive(kTextKind, {{kTextKey, text}});
}

std::optional<QString> unarchiveText(const QByteArray& bytes)
{
    const std::optional<QVariantMap> fields = fieldsOf(bytes, kTextKind);
    if (!fields || !isText(fields->value(kTextKey)))
        return std::nullopt;
    return fields->value(kTextKey).toString();
}

} // namespace PreferenceArchive
