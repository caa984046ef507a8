#include "device-peer/HandheldDocument.h"

#include "model/BlowfishWrapper.h"
#include "sync/DeviceCheckText.h"
#include "sync/HandheldXmlKeys.h"
#include "sync/TSNBlackBerryXMLParser.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace devicepeer::handheld {

namespace {

void writeDeviceInfo(QXmlStreamWriter& xml, const DeviceInfo& info)
{
    // The check value tells the application the password the values are enciphered under; none without one.
    const QString crib = info.password.isEmpty()
        ? QString()
        : TSNBlackBerryXMLParser::encryptedStringForString(deviceCheckText(), BlowfishWrapper(info.password));
    xml.writeStartElement(HandheldXml::kDBInfoElement);
    xml.writeAttribute(HandheldXml::kPasswordCrib, crib);
    xml.writeAttribute(HandheldXml::kUserName, info.userName);
    xml.writeAttribute(HandheldXml::kUserID, info.userID);
    xml.writeAttribute(HandheldXml::kUserMailID, info.desktopUser);
    xml.writeEndElement();
}

} // namespace

QByteArray documentToSend(const QVariantMap& content, const DeviceInfo& info, QString& error)
{
    // The items are laid out as the application's own writer lays them out, which is what the handhelds write.
    TSNBlackBerryXMLParser writer;
    writer.setPasswordEnabled(!info.password.isEmpty());
    writer.setPasswordString(info.password);
    const QByteArray items = writer.documentForContent(content);
    if (items.isEmpty()) {
        error = QStringLiteral("a record holds a character the handheld file cannot carry");
        return {};
    }
    // DBInfo goes first under the root: it decides how the application reads every item after it.
    QByteArray document;
    QXmlStreamReader in(items);
    QXmlStreamWriter out(&document);
    out.setAutoFormatting(true);
    bool infoWritten = false;
    while (!in.atEnd()) {
        in.readNext();
        if (in.isWhitespace() || in.hasError())
            continue;
        out.writeCurrentToken(in);
        if (!infoWritten && in.isStartElement()) {
            writeDeviceInfo(out, info);
            infoWritten = true;
        }
    }
    if (in.hasError() || out.hasError()) {
        error = QStringLiteral("cannot lay out the handheld file: %1").arg(in.errorString());
        return {};
    }
    return document;
}

std::optional<QVariantMap> contentReceived(const QByteArray& document, const QString& password, QString& error)
{
    TSNBlackBerryXMLParser reader;
    std::optional<QVariantMap> content = reader.parseDeviceDocument(document, password);
    if (!content)
        error = QStringLiteral("the application's handheld file cannot be read: %1").arg(reader.errorString());
    return content;
}

} // namespace devicepeer::handheld
