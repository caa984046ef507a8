#include "app/TSNPrintController.h"

#include "app/BrowserFill.h"
#include "facade/StoredItemKeys.h"
#include "widgets/Bundle.h"

#include <QFile>

namespace {

constexpr qint64 kPrintTemplateSizeLimit = 64 * 1024;
constexpr int kPrintedFieldCount = 9;

QString printTemplateText(const QString& name)
{
    QFile file(Bundle::pathForResource(name, QStringLiteral("html")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(kPrintTemplateSizeLimit));
}

QString escaped(const QString& text)
{
    // Qt's escape covers ampersand, less-than, greater-than and double quote.
    return text.toHtmlEscaped();
}

} // namespace

TSNPrintController& TSNPrintController::sharedObject()
{
    static TSNPrintController shared;
    return shared;
}

void TSNPrintController::readTemplates()
{
    if (m_templatesRead)
        return;
    m_templatesRead = true;
    m_header = printTemplateText(QStringLiteral("print_header"));
    m_recordFormat = printTemplateText(QStringLiteral("print_record"));
}

const QString& TSNPrintController::recordHtmlFormat()
{
    readTemplates();
    return m_recordFormat;
}

const QString& TSNPrintController::htmlHeader()
{
    readTemplates();
    return m_header;
}

const QStringList& TSNPrintController::recordsKeyArray()
{
    if (m_keys.isEmpty()) {
        for (int field = 0; field < kPrintedFieldCount; ++field)
            m_keys.append(fieldKey(field));
        m_keys << kKeyAttachment << kRecordNote;
    }
    return m_keys;
}

QString TSNPrintController::htmlStringFor(const QString& label, const QString& value)
{
    // One pass, so a label holding "[VALUE]" is not filled again.
    return BrowserFill::substitute(
        recordHtmlFormat(), {{QStringLiteral("[KEY]"), escaped(label)}, {QStringLiteral("[VALUE]"), escaped(value)}});
}

QString TSNPrintController::htmlStringFor(const QVariantMap& record)
{
    const QVariantMap customFields = record.value(kRecordCustomFields).toMap();
    QString html = QStringLiteral("<table>");
    for (const QString& key : recordsKeyArray()) {
        const QVariant value = record.value(key);
        if (value.typeId() != QMetaType::QString || value.toString().isEmpty())
            continue;
        const QString custom = customFields.value(key).toMap().value(kFieldName).toString();
        html += htmlStringFor(custom.isEmpty() ? key : custom, value.toString());
    }
    html += QStringLiteral("</table><br><br>");
    return html;
}

QString TSNPrintController::constructHtmlStringFor(const QVariantList& records)
{
    if (records.isEmpty())
        return {};
    QString html = htmlHeader();
    for (const QVariant& record : records)
        html += htmlStringFor(record.toMap());
    html += QStringLiteral("</body></html>");
    return html;
}
