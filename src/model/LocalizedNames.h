#pragma once

#include <QString>

// The fixed names that stored data and dictionaries carry ("Unfiled", "Shared", "Web Logins", the generic field labels
// "Field 1" .. "Field 10"), looked up in the application's main string table by their English key. The key itself
// serves when no translation is loaded, so an untranslated program stores and compares the English names.
namespace LocalizedNames {

// The translation context of the main string table, shared with the facade's other fixed names.
inline constexpr char kTranslationContext[] = "TessarinDataBaseWrapper";

// The text for the key; the key itself when there is no translation.
QString localizedString(const char* key);
QString localizedString(const QString& key);

// The localised "Unfiled": the name of the Unfiled category and type.
QString unfiled();
// The localised "Shared": the category that receives records shared by other cloud accounts.
QString shared();
// The localised "Web Logins".
QString webLogins();
// The localised generic label of field `number` (1 .. 10), e.g. "Field 3"; a null text for any other number.
QString fieldLabel(int number);

} // namespace LocalizedNames
