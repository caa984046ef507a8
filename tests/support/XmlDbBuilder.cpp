#include "support/XmlDbBuilder.h"

#include "portable/DatabaseCheckText.h"
#include "support/BlockCipherText.h"

#include <QFile>
#include <QSet>

namespace {

const QSet<QString>& xmlBuilderEncipheredNames()
{
    static const QSet<QString> names = [] {
        QSet<QString> all{QStringLiteral("Name"), QStringLiteral("Notes"), QStringLiteral("AttachementName"),
            QStringLiteral("AttachmentPassKey")};
        for (int i = 1; i <= 10; ++i) {
            all.insert(QStringLiteral("field%1").arg(i));
            all.insert(QStringLiteral("value%1").arg(i));
        }
        return all;
    }();
    return names;
}

QString xmlBuilderEscaped(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '"':
            out += QStringLiteral("&quot;");
            break;
        case '\t':
            out += QStringLiteral("&#9;");
            break;
        case '\n':
            out += QStringLiteral("&#10;");
            break;
        case '\r':
            out += QStringLiteral("&#13;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

XmlDbBuilder::Attributes xmlBuilderLabels(int mask, const std::array<QString, 10>& labels)
{
    XmlDbBuilder::Attributes attributes;
    for (int i = 0; i < 10; ++i)
        attributes.emplace_back(QStringLiteral("field%1").arg(i + 1), labels[std::size_t(i)]);
    attributes.emplace_back(QStringLiteral("Mask"), QString::number(mask));
    return attributes;
}

} // namespace

XmlDbBuilder::Element XmlDbBuilder::category(const QString& uid, const QString& name, const QString& stamp)
{
    return {QStringLiteral("Category"),
        {{QStringLiteral("Name"), name}, {QStringLiteral("UID"), uid}, {QStringLiteral("TimeStamp"), stamp}}};
}

XmlDbBuilder::Element XmlDbBuilder::type(const QString& uid, const QString& name, int icon, int mask,
    const std::array<QString, 10>& labels, const QString& stamp)
{
    Element element{QStringLiteral("Type"),
        {{QStringLiteral("UID"), uid}, {QStringLiteral("Name"), name},
            {QStringLiteral("IconID"), QString::number(icon)}, {QStringLiteral("TimeStamp"), stamp}}};
    for (auto& attribute : xmlBuilderLabels(mask, labels))
        element.attributes.push_back(attribute);
    return element;
}

XmlDbBuilder::Element XmlDbBuilder::customType(
    const QString& uid, const QString& name, int icon, int mask, const std::array<QString, 10>& labels)
{
    Element element{QStringLiteral("CustomType"),
        {{QStringLiteral("UID"), uid}, {QStringLiteral("Name"), name},
            {QStringLiteral("IconID"), QString::number(icon)}}};
    for (auto& attribute : xmlBuilderLabels(mask, labels))
        element.attributes.push_back(attribute);
    return element;
}

XmlDbBuilder::Element XmlDbBuilder::record(const Record& record)
{
    Element element{
        QStringLiteral("Record"), {{QStringLiteral("UID"), QString()}, {QStringLiteral("TimeStamp"), record.stamp}}};
    for (int i = 0; i < 10; ++i)
        element.attributes.emplace_back(QStringLiteral("value%1").arg(i + 1), record.values[std::size_t(i)]);
    element.attributes.insert(element.attributes.end(),
        {{QStringLiteral("CategoryUID"), record.categoryUid}, {QStringLiteral("Notes"), record.notes},
            {QStringLiteral("PalmUID"), record.palm}, {QStringLiteral("dUID"), record.duid},
            {QStringLiteral("TypeUID"), record.typeUid}, {QStringLiteral("AttachementName"), record.attachmentName},
            {QStringLiteral("AttachmentPassKey"), record.attachmentKey},
            {QStringLiteral("hasCustomFields"), record.hasCustomFields},
            {QStringLiteral("CustomTypeUID"), record.customTypeUid}});
    return element;
}

XmlDbBuilder::Element XmlDbBuilder::with(Element element, const QString& name, const QString& value)
{
    element.attributes.emplace_back(name, value);
    return element;
}

QString XmlDbBuilder::enciphered(const QString& text) const
{
    const QByteArray utf8 = text.toUtf8();
    if (utf8.isEmpty())
        return QString();
    const QByteArray padded = blockEncipheredText(password, utf8);
    static constexpr char kDigits[] = "0123456789ABCDEF";
    QString hex;
    const qsizetype kept = (utf8.size() + 7) / 8 * 8;
    for (qsizetype i = 0; i < kept; ++i) {
        const auto byte = static_cast<unsigned char>(padded.at(i));
        hex += QLatin1Char(kDigits[byte >> 4]);
        hex += QLatin1Char(kDigits[byte & 0x0F]);
    }
    return hex;
}

QByteArray XmlDbBuilder::xml() const
{
    const auto elementText = [this](const Element& element, bool encipher) {
        QString text = QStringLiteral("  <") + element.name;
        for (const auto& [name, value] : element.attributes) {
            const bool secret = encipher && xmlBuilderEncipheredNames().contains(name);
            text += QStringLiteral(" %1=\"%2\"").arg(name, xmlBuilderEscaped(secret ? enciphered(value) : value));
        }
        return text + QStringLiteral("/>\n");
    };
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tessarin6.3 dbversion=\"9.0\">\n");
    const bool encipher = !password.isEmpty();
    for (std::size_t i = 0; i < items.size() && i < itemsBeforeDbInfo; ++i)
        text += elementText(items[i], false);
    if (dbInfo) {
        QString check = crib.value_or(QString());
        if (!crib && encipher) {
            const DatabaseCheckTextBytes bytes = DatabaseCheckText();
            check = enciphered(QString::fromLatin1(reinterpret_cast<const char*>(bytes.data())));
        }
        text += elementText({QStringLiteral("DBInfo"),
                                {{QStringLiteral("PasswordCrib"), check}, {QStringLiteral("UserName"), userName},
                                    {QStringLiteral("UserID"), userId}, {QStringLiteral("UserMailID"), userMailId}}},
            false);
    }
    for (std::size_t i = itemsBeforeDbInfo; i < items.size(); ++i)
        text += elementText(items[i], encipher);
    text += QStringLiteral("</Tessarin6.3>\n");
    return text.toUtf8();
}

bool XmlDbBuilder::write(const QString& path) const
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(xml()) >= 0 && file.flush();
}
