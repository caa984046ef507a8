#include "cloud/RelayMailForm.h"

#include "model/RandomString.h"

#include <QFileInfo>

#include <algorithm>
#include <array>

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

namespace {

constexpr int kBoundaryAttempts = 8;

} // namespace

QByteArray randomBoundary()
{
    const QString random = RandomString::randomAlphanumericStringWithLength(24);
    return random.isEmpty() ? QByteArray() : "-------------------------------" + random.toLatin1();
}

QByteArray boundaryFor(const Message& message, const BoundarySource& candidates)
{
    const std::array<QByteArray, 6> parts{convertibleUtf8(message.from), convertibleUtf8(message.to),
        convertibleUtf8(message.comments), convertibleUtf8(message.subject),
        convertibleUtf8(formFileName(message.fileName)), message.fileBytes};
    for (int attempt = 0; attempt < kBoundaryAttempts; ++attempt) {
        const QByteArray boundary = candidates();
        if (boundary.isEmpty())
            return {};
        if (std::none_of(
                parts.begin(), parts.end(), [&boundary](const QByteArray& part) { return part.contains(boundary); }))
            return boundary;
    }
    return {};
}

std::optional<Form> form(const Message& message, const BoundarySource& candidates)
{
    const QByteArray boundary = boundaryFor(message, candidates);
    if (boundary.isEmpty())
        return std::nullopt;
    return Form{"multipart/form-data; boundary=" + boundary, body(message, boundary)};
}

QByteArray body(const Message& message, const QByteArray& boundary)
{
    // Each piece as the relay expects it, line breaks included.
    QByteArray bytes;
    bytes += "\r\n--" + boundary + "\r\n";
    bytes += "Content-Disposition: form-data; name=\"name\"\n\n" + convertibleUtf8(message.from);
    bytes += "\n--" + boundary + "\r\n";
    bytes += "Content-Disposition: form-data; name=\"email\"\n\n\n\r\r\n" + convertibleUtf8(message.to) + "\n";
    bytes += "\r\n--" + boundary + "\r\n";
    bytes += "Content-Disposition: form-data; name=\"comments\"\n\n\r\r\n" + convertibleUtf8(message.comments) + "\n";
    bytes += "\r\n--" + boundary + "\r\n";
    bytes += "Content-Disposition: form-data; name=\"subject\"\n\n\r\r\n" + convertibleUtf8(message.subject) + "\n";
    bytes += "\r\n--" + boundary + "\r\n";
    if (message.fileName.isEmpty()) {
        bytes += "Content-Disposition: form-data; name=\"datafile\"; filename=\"\"\r\n\n\n";
    } else {
        bytes += "Content-Disposition: form-data; name=\"datafile\"; filename=\""
            + convertibleUtf8(formFileName(message.fileName)) + "\"\r\n\n";
        bytes += message.fileBytes;
        bytes += "\n\n";
    }
    bytes += "\r\n--" + boundary + "--\r\n";
    return bytes;
}

} // namespace RelayMailForm
