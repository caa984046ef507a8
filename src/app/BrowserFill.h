#pragma once

#include <QString>
#include <QVariantMap>

#include <utility>
#include <vector>

// Building the browser-filling script of a web-login record from the shipped templates. Pure text work: nothing
// here runs a program or touches a file.
namespace BrowserFill {

inline const QString kLoginIdPlaceholder = QStringLiteral("[LOGIN_ID]");
inline const QString kPasswordPlaceholder = QStringLiteral("[PASSWORD]");
inline const QString kTargetUrlPlaceholder = QStringLiteral("[TARGET_URL]");
inline const QString kJavaScriptPlaceholder = QStringLiteral("[AUTO_FILL_JAVA_SCRIPT]");
inline const QString kAutoSubmitPlaceholder = QStringLiteral("[AUTO_SUBMIT]");

// Replaces every placeholder in one left-to-right pass: inserted values are never searched again, so a password
// that happens to contain a placeholder's text stays as typed.
QString substitute(const QString& text, const std::vector<std::pair<QString, QString>>& replacements);

// The value written as the content of a JavaScript string literal in either quote style: backslash, both quote
// marks, CR, LF, U+2028, U+2029 and the "</" of a closing tag escaped.
QString javaScriptLiteralContent(const QString& value);
// The value written as the content of an AppleScript string literal: backslash and double quote escaped.
QString appleScriptLiteralContent(const QString& value);

// The record's address as opened: "http://" in front of one that begins with "www." (exactly that case).
QString targetAddress(const QString& fieldValue);

// The desktop name of the default browser ("google-chrome.desktop") picks the Chrome template.
bool usesChromeTemplate(const QString& browserDesktopName);

struct Templates {
    QString javaScript;
    QString safari;
    QString chrome;
};

struct FilledScript {
    QString address;
    QString source;
};

// The finished script for the record ("Field 2" login, "Field 3" password, "Field 4" address). With auto-fill off
// the page gets empty login name and password.
FilledScript fillScript(const QVariantMap& record, bool autoFill, bool autoSubmit, const QString& browserDesktopName,
    const Templates& templates);

} // namespace BrowserFill
