#include "platform/LoginItems.h"

#include "platform/AtomicFile.h"
#include "platform/MainThread.h"
#include "platform/Paths.h"
#include "portable/DebugLogSink.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

namespace LoginItems {

namespace {

QThreadPool& switchThread()
{
    // One thread, so that switches run in the order they were asked and never race on the file.
    static QThreadPool* pool = [] {
        auto* created = new QThreadPool;
        created->setMaxThreadCount(1);
        created->setExpiryTimeout(-1);
        return created;
    }();
    return *pool;
}

QString quotedArgument(const QString& value)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar character : value) {
        if (character == QLatin1Char('%')) {
            quoted += QStringLiteral("%%");
            continue;
        }
        if (character == QLatin1Char('"') || character == QLatin1Char('`') || character == QLatin1Char('$')
            || character == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += character;
    }
    return quoted + QLatin1Char('"');
}

QString escapedStringValue(const QString& value)
{
    QString escaped;
    for (const QChar character : value) {
        if (character == QLatin1Char('\\'))
            escaped += QStringLiteral("\\\\");
        else if (character == QLatin1Char('\t'))
            escaped += QStringLiteral("\\t");
        else
            escaped += character;
    }
    return escaped;
}

} // namespace

QString entryPath()
{
    return QDir(Paths::configHome()).filePath(QStringLiteral("autostart/") + QLatin1String(kEntryFileName));
}

bool isLoginItem()
{
    return QFileInfo::exists(entryPath());
}

std::optional<QString> execValueForPath(const QString& executablePath)
{
    if (executablePath.isEmpty() || executablePath.contains(QLatin1Char('\n'))
        || executablePath.contains(QLatin1Char('\r')) || executablePath.contains(QChar(0)))
        return std::nullopt;
    return escapedStringValue(quotedArgument(executablePath));
}

QByteArray entryForPath(const QString& executablePath)
{
    const std::optional<QString> exec = execValueForPath(executablePath);
    if (!exec)
        return {};
    const QString entry =
        QStringLiteral("[Desktop Entry]\nType=Application\nName=Tessarin Dadi\nExec=") + *exec + QLatin1Char('\n');
    return entry.toUtf8();
}

Result addLoginItem(const QString& executablePath)
{
    const QByteArray entry = entryForPath(executablePath);
    if (entry.isEmpty()) {
        WriteDebugLog("couldn't add app to login items: the program's path holds a line break or NUL");
        return {false, isLoginItem(), QStringLiteral("the program's path cannot be written into a desktop entry")};
    }
    const QString path = entryPath();
    QString error;
    if (!QDir().mkpath(QFileInfo(path).path()))
        error = QStringLiteral("the autostart folder cannot be made");
    else if (AtomicFile::write(path, entry, &error))
        return {true, true, {}};
    WriteDebugLog(("couldn't add app to login items: " + error).toStdString());
    return {false, isLoginItem(), error};
}

Result removeLoginItem()
{
    const QString path = entryPath();
    QFile entry(path);
    if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
        return {true, false, {}};
    if (entry.remove())
        return {true, false, {}};
    const QString error = entry.errorString();
    WriteDebugLog(("couldn't remove app from login items: " + error).toStdString());
    return {false, isLoginItem(), error};
}

void toLoginItems(bool flag, const QString& executablePath, std::function<void(const Result&)> onMainThread)
{
    switchThread().start([flag, executablePath, onMainThread = std::move(onMainThread)] {
        const bool add = flag && QFileInfo::exists(executablePath);
        const Result result = add ? addLoginItem(executablePath) : removeLoginItem();
        if (onMainThread)
            onMain([onMainThread, result] { onMainThread(result); });
    });
}

QString applicationPath()
{
    return QCoreApplication::applicationFilePath();
}

void waitForPendingSwitches()
{
    switchThread().waitForDone();
}

} // namespace LoginItems
