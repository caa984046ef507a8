#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// The mail relay's web form: the body of one message, built by hand because its line breaks are not uniform and the
// relay reads them exactly as they are (a multipart writer would normalise them). Values are sent as UTF-8; a
// character that cannot be converted (a lone surrogate) is dropped.
namespace RelayMailForm {

// The most an attached file may hold; a larger one is not sent.
inline constexpr qsizetype kMaxAttachmentBytes = qsizetype(30) * 1024 * 1024;

struct Message {
    QString from;
    QString to;
    QString subject;
    QString comments;
    QString fileName; // the attached file's name; empty: no file
    QByteArray fileBytes;
};

// A body and the content type that names its boundary.
struct Form {
    QByteArray contentType; // "multipart/form-data; boundary=<boundary>"
    QByteArray body;
};

// Where boundaries come from: a new one on each call.
using BoundarySource = std::function<QByteArray()>;
// Dashes and 24 random letters and digits; empty when the generator fails.
QByteArray randomBoundary();
// The first boundary from the source that none of the message's parts contain (an attached file may hold any
// bytes); empty when a few in a row all occur, or the source gives none.
QByteArray boundaryFor(const Message& message, const BoundarySource& candidates = randomBoundary);
// The form under a boundary chosen by boundaryFor; none when no boundary could be chosen.
std::optional<Form> form(const Message& message, const BoundarySource& candidates = randomBoundary);
// The whole body under the boundary.
QByteArray body(const Message& message, const QByteArray& boundary);
// The text as UTF-8 without the characters UTF-8 cannot hold.
QByteArray convertibleUtf8(const QString& text);
// The name the form gives a file: the last path component, without CR, LF and double quotes, so it cannot close
// the field's quotes or start another field.
QString formFileName(const QString& path);

} // namespace RelayMailForm
