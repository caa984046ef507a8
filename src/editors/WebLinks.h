#pragma once

// Values and titles that the details pane shows as web links, and the address a click on one opens. Record values
// come from imports and other devices, so only web addresses are ever opened.

#include <QString>
#include <QUrl>

namespace WebLinks {

// Whether the text begins with "www.", "http://" or "https://", letters as written.
bool hasWebPrefix(const QString& text);

// The address to open for a link text: the text itself when it begins with "http://" or "https://", otherwise
// "http://" followed by the text. Invalid unless the result is a well-formed http or https address with a host.
QUrl webAddress(const QString& text);

} // namespace WebLinks
