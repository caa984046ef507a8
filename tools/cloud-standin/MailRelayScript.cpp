#include "cloud-standin/StandInScripts.h"

#include <QMap>
#include <QRegularExpression>

// The mail relay: its form (sender, recipient, subject, text and one file) becomes one mail in the outbox; the
// answer is the relay's page with the sentence the client looks for.
namespace StandInScripts {

namespace {

struct RelayForm {
    QMap<QString, QString> texts;
    QString fileName;
    QByteArray file;
};

std::optional<RelayForm> relayForm(const Request& request)
{
    const QByteArray type = request.header("Content-Type");
    const qsizetype at = type.indexOf("boundary=");
    if (!type.startsWith("multipart/form-data") || at < 0)
        return std::nullopt;
    const QByteArray boundary = "--" + type.mid(at + 9).trimmed();
    if (boundary.size() <= 2)
        return std::nullopt;
    RelayForm form;
    qsizetype from = request.body.indexOf(boundary);
    while (from >= 0) {
        from += boundary.size();
        const qsizetype next = request.body.indexOf(boundary, from);
        if (next < 0)
            break;
        const QByteArray part = request.body.mid(from, next - from);
        from = next;
        static const QRegularExpression disposition(
            QStringLiteral(R"re(Content-Disposition: form-data; name="([a-z]+)"(; filename="([^"]*)")?)re"));
        const QRegularExpressionMatch match = disposition.match(QString::fromUtf8(part));
        if (!match.hasMatch())
            continue;
        const qsizetype lineEnd = part.indexOf('\n', part.indexOf("Content-Disposition"));
        if (lineEnd < 0)
            continue;
        const QString name = match.captured(1);
        if (name == QLatin1String("datafile")) {
            form.fileName = match.captured(3);
            QByteArray bytes = part.mid(lineEnd + 2); // the line's end, then one more line break
            if (bytes.endsWith("\n\n\r\n"))
                bytes.chop(4);
            else if (bytes.endsWith("\n\r\n"))
                bytes.chop(3);
            form.file = form.fileName.isEmpty() ? QByteArray() : bytes;
        } else {
            form.texts.insert(name, QString::fromUtf8(part.mid(lineEnd + 1)).trimmed());
        }
    }
    if (!form.texts.contains(QStringLiteral("email")))
        return std::nullopt;
    return form;
}

Reply relayPage(const char* sentence)
{
    return Service::page(QStringLiteral("Mail"), QString::fromLatin1(sentence));
}

} // namespace

Reply mailqrf(Service& service, const Request& request)
{
    const std::optional<RelayForm> form = relayForm(request);
    if (!form)
        return relayPage("Nothing to send.");
    const QString to = form->texts.value(QStringLiteral("email"));
    static const QRegularExpression address(QStringLiteral(R"(^[^@\s]+@[^@\s]+\.[^@\s]+$)"));
    if (!address.match(to).hasMatch())
        return relayPage("Email address is invalid");
    const QString sender = form->texts.value(QStringLiteral("name"));
    const QString text = (sender.isEmpty() ? QString() : QStringLiteral("From: %1\n\n").arg(sender))
        + form->texts.value(QStringLiteral("comments"));
    // The attachment keeps only the last component of the name it came with.
    QString fileName = form->fileName.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    if (fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        fileName = QStringLiteral("attachment");
    if (service.writeMail(to, form->texts.value(QStringLiteral("subject")), text, fileName, form->file).isEmpty())
        return {500, QByteArray()};
    return relayPage("Your message has been sent");
}

} // namespace StandInScripts
