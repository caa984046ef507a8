#pragma once

#include <QString>
#include <QStringList>

// The tag and script filter of the older editors (record editor window, customize-fields panel, edit sheet): they
// refuse a text that could carry markup into a page or a script. The filter never rewrites a text. The e-mail
// address check is TessarinDataBaseWrapper::checkForEmailValidity, the one rule for every caller.
namespace TextChecks {

// The openers of a tag: "<" itself and its escaped form.
const QStringList& tagOpeners();
// The tag names refused after an opener; a name matches also as the start of a longer word ("<pre" is "<p").
const QStringList& refusedTagNames();

// True when the text may be stored: its lower-case form holds no opener directly followed by a refused tag name.
bool checkForString(const QString& text);

} // namespace TextChecks
