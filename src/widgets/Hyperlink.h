#pragma once

// Clickable link texts in labels.

#include <QString>
#include <QUrl>

class QLabel;

// Rich text of the whole text in blue with the extra style (CSS declarations); when the address's full form is not
// empty, also a link to it, underlined. Text and address are escaped, so neither can add markup.
QString blueTextHtml(const QString& text, const QUrl& url, const QString& extraStyle = QString());

// Rich text of the whole text at 13 pixels in blue; when the address's full form is not empty, also a link to it,
// underlined. Text and address are escaped, so neither can add markup.
QString hyperlinkFromString(const QString& text, const QUrl& url);

// May be called from any thread: on the main thread, later, makes the label show rich text with links that open and
// can be selected, and sets its text to hyperlinkFromString(linkText, the address). An address text that is not a
// valid address gives no link. Nothing happens when the label is gone by then.
void setHyperlinkWithTextField(QLabel* field, const QString& address, const QString& linkText);
