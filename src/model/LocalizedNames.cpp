#include "model/LocalizedNames.h"

#include <QByteArray>
#include <QCoreApplication>

#include <iterator>

namespace LocalizedNames {

QString localizedString(const char* key)
{
    return QCoreApplication::translate(kTranslationContext, key);
}

QString localizedString(const QString& key)
{
    const QByteArray utf8 = key.toUtf8();
    return localizedString(utf8.constData());
}

QString unfiled()
{
    return localizedString(QT_TRANSLATE_NOOP("TessarinDataBaseWrapper", "Unfiled"));
}

QString shared()
{
    return localizedString(QT_TRANSLATE_NOOP("TessarinDataBaseWrapper", "Shared"));
}

QString webLogins()
{
    return localizedString(QT_TRANSLATE_NOOP("TessarinDataBaseWrapper", "Web Logins"));
}

QString fieldLabel(int number)
{
    // The keys are listed so the translation tools see every one of them.
    static const char* const kFieldKeys[] = {
        QT_TRANSLATE_NOOP("TessarinDataBaseWrapper", "Field 1"),
        QT_TRANSLATE_NOOP("TessarinDataBaseWrapper", "Field 2"),
        QT_TRANSLATE_NOOP("TessarinDataBaseWrapper", "Field 3"),
        QT_TRANSLATE_NOOP("TessarinDataBaseWrapper", "Field 4"),
        QT_TRANSLATE_NOOP("TessarinDataBaseWrapper", "Field 5"),
        QT_TRANSLATE_NOOP("TessarinDataBaseWrapper", "Field 6"),
        QT_TRANSLATE_NOOP("TessarinDataBaseWrapper", "Field 7"),
        QT_TRANSLATE_NOOP("TessarinDataBaseWrapper", "Field 8"),
        QT_TRANSLATE_NOOP("TessarinDataBaseWrapper", "Field 9"),
        QT_TRANSLATE_NOOP("TessarinDataBaseWrapper", "Field 10"),
    };
    if (number < 1 || number > int(std::size(kFieldKeys)))
        return QString();
    return localizedString(kFieldKeys[number - 1]);
}

} // namespace LocalizedNames
