#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace {

const QString kTemporaryFolderName = QStringLiteral("tmp");

QString userDatabaseHome()
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return QFile::decodeName(found->pw_dir);
    return QDir::rootPath();
}

// An XDG base folder: the variable when it holds an absolute path (relative ones are to be ignored), otherwise the
// default below the home folder.
QString xdgFolder(const char* variable, const char* defaultBelowHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir(Paths::homeFolder()).filePath(QString::fromLatin1(defaultBelowHome));
}

// Whether the location continues past the prefix at a component boundary ("/Library" matches "/Library" and
// "/Library/x", never "/LibraryX").
bool startsWithComponents(const QString& text, const QString& prefix)
{
    return text.startsWith(prefix) && (text.size() == prefix.size() || text.at(prefix.size()) == QLatin1Char('/'));
}

} // namespace

namespace Paths {

QString homeFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty() && QDir::isAbsolutePath(home))
        return QDir::cleanPath(home);
    return userDatabaseHome();
}

QString dataHome()
{
    return xdgFolder("XDG_DATA_HOME", ".local/share");
}

QString configHome()
{
    return xdgFolder("XDG_CONFIG_HOME", ".config");
}

QString cacheHome()
{
    return xdgFolder("XDG_CACHE_HOME", ".cache");
}

QString documentsFolder()
{
    // Qt reads user-dirs.dirs below $XDG_CONFIG_HOME on every call and falls back to ~/Documents.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir(homeFolder()).filePath(QStringLiteral("Documents")) : documents;
}

QString desktopFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return desktop.isEmpty() ? QDir(homeFolder()).filePath(QStringLiteral("Desktop")) : desktop;
}

QString expand(const QString& location)
{
    if (location != QLatin1String("~") && !location.startsWith(QLatin1String("~/")))
        return location;
    const QString rest = location.mid(1); // "" or "/..."

    struct Mapping {
        QString prefix;
        QString place;
    };
    // Longest prefixes first: "/Library" would otherwise swallow its named subfolders.
    const Mapping mappings[] = {
        {QStringLiteral("/Library/Application Support"), dataHome()},
        {QStringLiteral("/Library/Preferences"), configHome()},
        {QStringLiteral("/Library/Caches"), cacheHome()},
        {QStringLiteral("/Library/") + kTemporaryFolderName,
            QDir(cacheHome()).filePath(QString::fromLatin1(kBundleIdentifier))},
        {QStringLiteral("/Library"), dataHome()},
        {QStringLiteral("/Documents"), documentsFolder()},
    };
    for (const Mapping& mapping : mappings) {
        if (startsWithComponents(rest, mapping.prefix))
            return mapping.place + rest.mid(mapping.prefix.size());
    }
    return homeFolder() + rest;
}

QString fromHome(const QString& relative)
{
    QString tail = relative;
    while (tail.startsWith(QLatin1Char('/')))
        tail.remove(0, 1);
    return expand(tail.isEmpty() ? QStringLiteral("~") : QStringLiteral("~/") + tail);
}

QString applicationSupportFolder()
{
    return expand(QStringLiteral("~/Library/Application Support"));
}

QString applicationDataFolder()
{
    return QDir(applicationSupportFolder()).filePath(QString::fromLatin1(kBundleIdentifier));
}

QString preferencesFolder()
{
    return expand(QStringLiteral("~/Library/Preferences"));
}

QString cachesFolder()
{
    return expand(QStringLiteral("~/Library/Caches"));
}

QString temporaryFolder()
{
    return expand(QStringLiteral("~/Library/tmp"));
}

QString preferenceStoreFolder()
{
    return expand(QStringLiteral("~/Library/TessarinPref"));
}

QString applicationFolder()
{
    return expand(QStringLiteral("~/Library/Tessarin Dadi"));
}

QString deviceWorkingFolder()
{
    return expand(QStringLiteral("~/Library/tmp/Tessarin Dadi"));
}

QString deviceStagingFolder()
{
    return expand(QStringLiteral("~/Library/tmp/Tessarin Dadi/Files/"));
}

QString systemPreferencesFile()
{
    return QDir(preferencesFolder()).filePath(QString::fromLatin1(kBundleIdentifier) + QStringLiteral(".plist"));
}

QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

} // namespace Paths
