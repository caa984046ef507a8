#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// Records as an HTML document for printing: one table per record, one row per non-empty text field, labelled with
// the record's own field name where it has one. Values and labels are escaped, so they print as typed.
class TSNPrintController {
public:
    static TSNPrintController& sharedObject();

    // The header, a table per record in order, the end of the document; empty for no records.
    QString constructHtmlStringFor(const QVariantList& records);
    // One record's table, followed by two line breaks.
    QString htmlStringFor(const QVariantMap& record);
    // One filled row.
    QString htmlStringFor(const QString& label, const QString& value);

    // The printed keys, in order: "Field 1" .. "Field 9", "Attachment", "NoteColumn".
    const QStringList& recordsKeyArray();
    // The shipped templates, read on first use.
    const QString& recordHtmlFormat();
    const QString& htmlHeader();

    TSNPrintController(const TSNPrintController&) = delete;
    TSNPrintController& operator=(const TSNPrintController&) = delete;

private:
    TSNPrintController() = default;

    QStringList m_keys;
    QString m_recordFormat;
    QString m_header;
    bool m_templatesRead = false;
    void readTemplates();
};
