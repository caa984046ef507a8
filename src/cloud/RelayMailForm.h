#pragma once

#include <QByteArray>
#include <QString>

// The mail relay's web form: the body of one message, built by hand because its line breaks are not uniform and the
// relay reads them exactly as they are (a multipart writer would normalise them). Values are sent as UTF-8; a
// character that cannot be converted (a lone surrogate) is dropped.
namespace RelayMailForm {

inline const QByteArray kBoundary = "-------------------------------5b1e16884351";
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

// The whole body.
QByteArray body(const Message& message);
// "multipart/form-data; boundary=<boundary>".
QByteArray contentType();
// The text as UTF-8 without the characters UTF-8 cannot hold.
QByteArray convertibleUtf8(const QString& text);
// The name the form gives a file: the last path component, without CR, LF and double quotes, so it cannot close
// the field's quotes or start another field.
QString formFileName(const QString& path);

} // namespace RelayMailForm
