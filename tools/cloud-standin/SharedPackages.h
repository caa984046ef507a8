#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

// Shared-records packages as the cloud service hands them out, made from a sender's payload: every value of the
// payload wrapped in one more Base64 layer, and each record's type entry a received type of its own whose
// "TYPE_UID" is Base64 of a made-up type UID. The sharing tests, the stand-in mailbox and the fuzz seeds use them.
namespace SharedPackages {

// The sender's type UID made up for the type entry "k".
inline QString typeUID(const QString& number)
{
    return QStringLiteral("5E4D%1").arg(number.toInt(), 12, 10, QLatin1Char('0'));
}

// {"arrEncTypes", "arrEncRecords"} of the payload.
inline QVariantMap received(const QVariantMap& payload)
{
    const auto wrap = [](const QVariant& value) { return QString::fromLatin1(value.toString().toUtf8().toBase64()); };
    const QVariantMap details = payload.value(QStringLiteral("arrRecordDetails")).toMap();
    const QVariantMap types = details.value(QStringLiteral("arrTypes")).toMap();
    QVariantList encTypes;
    for (auto type = types.cbegin(); type != types.cend(); ++type) {
        const QVariantMap entry = type.value().toMap();
        QVariantMap out{{QStringLiteral("TYPE_UID"), wrap(typeUID(type.key()))},
            {QStringLiteral("NAME"), wrap(entry.value(QStringLiteral("name")))},
            {QStringLiteral("ICONID"), wrap(entry.value(QStringLiteral("icon")))},
            {QStringLiteral("MASK"), wrap(entry.value(QStringLiteral("mask")))}};
        for (int i = 1; i <= 10; ++i)
            out.insert(QStringLiteral("FIELD%1").arg(i), wrap(entry.value(QStringLiteral("f%1").arg(i))));
        encTypes.append(out);
    }
    QVariantList encRecords;
    for (const QVariant& value : details.value(QStringLiteral("arrRecords")).toList()) {
        const QVariantMap entry = value.toMap();
        QVariantMap out{{QStringLiteral("TYPE_UID"), wrap(typeUID(entry.value(QStringLiteral("type")).toString()))},
            {QStringLiteral("NOTES"), wrap(entry.value(QStringLiteral("notes")))}};
        for (int i = 1; i <= 10; ++i)
            out.insert(QStringLiteral("VALUE%1").arg(i), wrap(entry.value(QStringLiteral("v%1").arg(i))));
        encRecords.append(out);
    }
    return {{QStringLiteral("arrEncTypes"), encTypes}, {QStringLiteral("arrEncRecords"), encRecords}};
}

// The golden records of the payload tests: "A", "B" and "C" of one type, one with labels of its own (fields 3 and
// 10 masked) and a number icon, one of the Unfiled type.
inline QVariantList goldenRecords()
{
    const auto record = [](const QString& title, const QString& type) {
        QVariantMap made{
            {QStringLiteral("Type"), type}, {QStringLiteral("NoteColumn"), QStringLiteral("Note of ") + title}};
        for (int i = 1; i <= 10; ++i)
            made.insert(
                QStringLiteral("Field %1").arg(i), i == 1 ? title : QStringLiteral("%1 value %2").arg(title).arg(i));
        return made;
    };
    QVariantMap labelled = record(QStringLiteral("Labelled"), QStringLiteral("Boats"));
    QVariantMap labels;
    for (int i = 1; i <= 10; ++i) {
        labels.insert(QStringLiteral("Field %1").arg(i),
            QVariantMap{{QStringLiteral("Field_Name"), QStringLiteral("Own %1").arg(i)},
                {QStringLiteral("Mask"), i == 3 || i == 10}});
    }
    labelled.insert(QStringLiteral("CustomFields"), labels);
    labelled.insert(QStringLiteral("IconID"), 12);
    return {record(QStringLiteral("A"), QStringLiteral("Boats")), record(QStringLiteral("B"), QStringLiteral("Boats")),
        record(QStringLiteral("C"), QStringLiteral("Boats")), labelled,
        record(QStringLiteral("Loose"), QStringLiteral("Unfiled"))};
}

} // namespace SharedPackages
