#include "editors/TextChecks.h"

namespace TextChecks {

const QStringList& tagOpeners()
{
    static const QStringList openers{QStringLiteral("<"), QStringLiteral("&lt;")};
    return openers;
}

const QStringList& refusedTagNames()
{
    static const QStringList names{QStringLiteral("applet"), QStringLiteral("meta"), QStringLiteral("xml"),
        QStringLiteral("blink"), QStringLiteral("link"), QStringLiteral("div"), QStringLiteral("p"),
        QStringLiteral("style"), QStringLiteral("script"), QStringLiteral("embed"), QStringLiteral("img"),
        QStringLiteral("object"), QStringLiteral("iframe"), QStringLiteral("frame"), QStringLiteral("frameset"),
        QStringLiteral("ilayer"), QStringLiteral("layer"), QStringLiteral("bgsound"), QStringLiteral("title"),
        QStringLiteral("base")};
    return names;
}

bool checkForString(const QString& text)
{
    const QString lower = text.toLower();
    for (const QString& opener : tagOpeners()) {
        for (qsizetype at = lower.indexOf(opener); at >= 0; at = lower.indexOf(opener, at + 1)) {
            const QStringView rest = QStringView(lower).mid(at + opener.size());
            for (const QString& name : refusedTagNames()) {
                if (rest.startsWith(name))
                    return false;
            }
        }
    }
    return true;
}

} // namespace TextChecks
