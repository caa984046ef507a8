#include "cloud/RelayMailForm.h"

#include <QFileInfo>

namespace RelayMailForm {

QByteArray convertibleUtf8(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            kept.append(unit);
            kept.append(text.at(++i));
        } else if (!unit.isSurrogate()) {
            kept.append(unit);
        }
    }
    return kept.toUtf8();
}

QString formFileName(const QString& path)
{
    QString name = QFileInfo(path).fileName();
    name.remove(QLatin1Char('\r'));
    name.remove(QLatin1Char('\n'));
    name.remove(QLatin1Char('"'));
    return name;
}

QByteArray contentType()
{
    return "multipart/form-data; boundary=" + kBoundary;
}

QByteArray body(const Message& message)
{
    // Each piece as the relay expects it, line breaks included.
    QByteArray bytes;
    bytes += "\r\n--" + kBoundary + "\r\n";
    bytes += "Content-Disposition: form-data; name=\"name\"\n\n" + convertibleUtf8(message.from);
    bytes += "\n--" + kBoundary + "\r\n";
    bytes += "Content-Disposition: form-data; name=\"email\"\n\n\n\r\r\n" + convertibleUtf8(message.to) + "\n";
    bytes += "\r\n--" + kBoundary + "\r\n";
    bytes += "Content-Disposition: form-data; name=\"comments\"\n\n\r\r\n" + convertibleUtf8(message.comments) + "\n";
    bytes += "\r\n--" + kBoundary + "\r\n";
    bytes += "Content-Disposition: form-data; name=\"subject\"\n\n\r\r\n" + convertibleUtf8(message.subject) + "\n";
    bytes += "\r\n--" + kBoundary + "\r\n";
    if (message.fileName.isEmpty()) {
        bytes += "Content-Disposition: form-data; name=\"datafile\"; filename=\"\"\r\n\n\n";
    } else {
        bytes += "Content-Disposition: form-data; name=\"datafile\"; filename=\""
            + convertibleUtf8(formFileName(message.fileName)) + "\"\r\n\n";
        bytes += message.fileBytes;
        bytes += "\n\n";
    }
    bytes += "\r\n--" + kBoundary + "--\r\n";
    return bytes;
}

} // namespace RelayMailForm
