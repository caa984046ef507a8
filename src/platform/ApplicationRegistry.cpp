#include "platform/ApplicationRegistry.h"

#include "platform/Paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

#include <atomic>

namespace {

// Desktop files and mimeapps.list are small; anything larger is not one.
constexpr qint64 kMaxDesktopFileBytes = 256 * 1024;

std::atomic<ApplicationRegistry*> g_testingRegistry{nullptr};

QStringList searchList(const char* variable, const QString& fallback)
{
    QStringList folders;
    const QString value = qEnvironmentVariable(variable);
    for (const QString& folder : (value.isEmpty() ? fallback : value).split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(folder))
            folders.append(QDir::cleanPath(folder));
    }
    return folders;
}

QStringList dataFolders()
{
    return QStringList{Paths::dataHome()} + searchList("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
}

// The "key=value" lines of one group of a desktop-entry style file, values as written.
QHash<QString, QString> readGroup(const QString& path, const QString& group)
{
    QHash<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxDesktopFileBytes)
        return values;
    const QString header = QLatin1Char('[') + group + QLatin1Char(']');
    bool inGroup = false;
    for (const QByteArray& rawLine : file.read(kMaxDesktopFileBytes).split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            inGroup = line == header;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inGroup || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // The first of a repeated key counts.
        if (!values.contains(key))
            values.insert(key, line.mid(equals + 1).trimmed());
    }
    return values;
}

// Undoes the escapes of a desktop-entry string value: \s \n \t \r \\.
QString unescapeValue(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            out.append(value[i]);
            continue;
        }
        const QChar next = value[++i];
        if (next == u's')
            out.append(u' ');
        else if (next == u'n')
            out.append(u'\n');
        else if (next == u't')
            out.append(u'\t');
        else if (next == u'r')
            out.append(u'\r');
        else if (next == u'\\')
            out.append(u'\\');
        else
            out.append(u'\\').append(next);
    }
    return out;
}

bool isTrue(const QString& value)
{
    return value == QLatin1String("true");
}

bool tryExecFound(const QString& tryExec)
{
    if (tryExec.isEmpty())
        return true;
    if (QDir::isAbsolutePath(tryExec)) {
        const QFileInfo info(tryExec);
        return info.isFile() && info.isExecutable();
    }
    return !QStandardPaths::findExecutable(tryExec).isEmpty();
}

struct Entry {
    ApplicationRegistry::Application application;
    QStringList mimeTypes;
    bool usable = false; // hidden or without its program: it still hides entries of the same id further down
};

// Every desktop entry by id, the first folder holding an id winning, in folder order then name order.
QList<Entry> installedEntries()
{
    QList<Entry> entries;
    QSet<QString> seen;
    const QMimeDatabase mimeDatabase;
    for (const QString& dataFolder : dataFolders()) {
        const QString folder = dataFolder + QStringLiteral("/applications");
        QStringList files;
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
        files.sort();
        for (const QString& file : files) {
            const QString id = QDir(folder).relativeFilePath(file).replace(u'/', u'-');
            if (seen.contains(id))
                continue;
            seen.insert(id);
            const QHash<QString, QString> group = readGroup(file, QStringLiteral("Desktop Entry"));
            Entry entry;
            entry.application = {unescapeValue(group.value(QStringLiteral("Name"))), file, id,
                unescapeValue(group.value(QStringLiteral("Exec")))};
            for (const QString& type : group.value(QStringLiteral("MimeType")).split(u';', Qt::SkipEmptyParts)) {
                const QMimeType known = mimeDatabase.mimeTypeForName(type.trimmed());
                entry.mimeTypes.append(known.isValid() ? known.name() : type.trimmed());
            }
            entry.usable =
                group.value(QStringLiteral("Type"), QStringLiteral("Application")) == QLatin1String("Application")
                && !isTrue(group.value(QStringLiteral("Hidden"))) && !entry.application.exec.isEmpty()
                && !entry.application.name.isEmpty() && tryExecFound(group.value(QStringLiteral("TryExec")));
            entries.append(entry);
        }
    }
    return entries;
}

// The file's MIME type, then every type it derives from.
QStringList mimeTypesOf(const QString& path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    if (!type.isValid())
        return {};
    return QStringList{type.name()} + type.allAncestors();
}

// The mimeapps.list files in the order the desktop consults them.
QStringList mimeappsLists()
{
    QStringList desktops;
    for (const QString& desktop : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
        desktops.append(desktop.toLower());
    QStringList folders = QStringList{Paths::configHome()} + searchList("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    for (const QString& dataFolder : dataFolders())
        folders.append(dataFolder + QStringLiteral("/applications"));
    QStringList lists;
    for (const QString& folder : folders) {
        for (const QString& desktop : desktops)
            lists.append(folder + QLatin1Char('/') + desktop + QStringLiteral("-mimeapps.list"));
        lists.append(folder + QStringLiteral("/mimeapps.list"));
    }
    return lists;
}

} // namespace

QList<ApplicationRegistry::Application> ApplicationRegistry::applicationsForFile(const QString& path) const
{
    QList<Application> found;
    const QList<Entry> entries = installedEntries();
    QSet<QString> listed;
    for (const QString& type : mimeTypesOf(path)) {
        for (const Entry& entry : entries) {
            if (!entry.usable || listed.contains(entry.application.desktopId) || !entry.mimeTypes.contains(type))
                continue;
            listed.insert(entry.application.desktopId);
            found.append(entry.application);
        }
    }
    return found;
}

std::optional<ApplicationRegistry::Application> ApplicationRegistry::defaultApplicationForFile(
    const QString& path) const
{
    const QList<Entry> entries = installedEntries();
    const QStringList lists = mimeappsLists();
    for (const QString& type : mimeTypesOf(path)) {
        for (const QString& list : lists) {
            const QString ids = readGroup(list, QStringLiteral("Default Applications")).value(type);
            for (const QString& id : ids.split(u';', Qt::SkipEmptyParts)) {
                for (const Entry& entry : entries) {
                    if (entry.application.desktopId == id.trimmed() && entry.usable)
                        return entry.application;
                }
            }
        }
    }
    const QList<Application> capable = applicationsForFile(path);
    if (capable.isEmpty())
        return std::nullopt;
    return capable.first();
}

bool ApplicationRegistry::launch(const QString& desktopFilePath, const QString& file)
{
    const QHash<QString, QString> group = readGroup(desktopFilePath, QStringLiteral("Desktop Entry"));
    const std::optional<QStringList> command = commandLine(unescapeValue(group.value(QStringLiteral("Exec"))), file);
    if (!command)
        return false;
    return startDetached(command->first(), command->mid(1));
}

std::optional<QStringList> ApplicationRegistry::commandLine(const QString& exec, const QString& file)
{
    // Split into arguments: blanks separate, double quotes group, and inside quotes a backslash keeps the next of
    // " ` $ \ literal. A field code is recognised only outside quotes.
    struct Piece {
        QString text;
        bool quoted = false;
    };
    QList<QList<Piece>> arguments;
    QList<Piece> current;
    bool inArgument = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (c == u'"') {
            QString quoted;
            bool closed = false;
            for (++i; i < exec.size(); ++i) {
                if (exec[i] == u'\\' && i + 1 < exec.size() && QStringLiteral("\"`$\\").contains(exec[i + 1])) {
                    quoted.append(exec[++i]);
                } else if (exec[i] == u'"') {
                    closed = true;
                    break;
                } else {
                    quoted.append(exec[i]);
                }
            }
            if (!closed)
                return std::nullopt;
            current.append(Piece{quoted, true});
            inArgument = true;
        } else if (c == u' ' || c == u'\t' || c == u'\n') {
            if (inArgument)
                arguments.append(current);
            current.clear();
            inArgument = false;
        } else {
            if (current.isEmpty() || current.last().quoted)
                current.append(Piece{});
            current.last().text.append(c);
            inArgument = true;
        }
    }
    if (inArgument)
        arguments.append(current);

    QStringList command;
    bool fileGiven = false;
    bool programFromFile = false;
    for (const QList<Piece>& pieces : arguments) {
        QString argument;
        bool onlyDroppedCodes = true;
        const bool fileBefore = fileGiven;
        for (const Piece& piece : pieces) {
            if (piece.quoted) {
                argument.append(piece.text);
                onlyDroppedCodes = false;
                continue;
            }
            for (qsizetype i = 0; i < piece.text.size(); ++i) {
                if (piece.text[i] != u'%' || i + 1 == piece.text.size()) {
                    argument.append(piece.text[i]);
                    onlyDroppedCodes = false;
                    continue;
                }
                const QChar code = piece.text[++i];
                if (code == u'%') {
                    argument.append(u'%');
                    onlyDroppedCodes = false;
                } else if (QStringLiteral("fFuU").contains(code)) {
                    argument.append(file);
                    fileGiven = true;
                    onlyDroppedCodes = false;
                }
            }
        }
        // An argument that held nothing but a dropped field code goes away with it.
        if (onlyDroppedCodes && argument.isEmpty())
            continue;
        // The program is the entry's own, never the file.
        if (command.isEmpty() && fileGiven && !fileBefore)
            programFromFile = true;
        command.append(argument);
    }
    if (command.isEmpty() || command.first().isEmpty() || programFromFile)
        return std::nullopt;
    if (!fileGiven)
        command.append(file);
    return command;
}

bool ApplicationRegistry::startDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

ApplicationRegistry& ApplicationRegistry::shared()
{
    if (ApplicationRegistry* installed = g_testingRegistry.load())
        return *installed;
    static ApplicationRegistry registry;
    return registry;
}

void ApplicationRegistry::setSharedForTesting(ApplicationRegistry* registry)
{
    g_testingRegistry.store(registry);
}
