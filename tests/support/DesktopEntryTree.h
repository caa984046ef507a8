#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>

// Desktop entries and mimeapps.list files for the "Open With" tests. The user's own folders come from the
// temporary home ($XDG_DATA_HOME, $XDG_CONFIG_HOME); the system folders ($XDG_DATA_DIRS, $XDG_CONFIG_DIRS) are
// pointed below the root for the tree's life, so the machine's own applications never appear.
class DesktopEntryTree {
public:
    explicit DesktopEntryTree(const QString& root)
        : m_root(root)
    {
        for (const char* name : {"XDG_DATA_DIRS", "XDG_CONFIG_DIRS", "XDG_CURRENT_DESKTOP"})
            m_saved[name] = {qEnvironmentVariableIsSet(name), qgetenv(name)};
        qputenv("XDG_DATA_DIRS", QFile::encodeName(systemDataFolder()));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_root + QStringLiteral("/etc/xdg")));
        qunsetenv("XDG_CURRENT_DESKTOP");
        // The MIME types stay the machine's.
        EXPECT_TRUE(QDir().mkpath(systemDataFolder()));
        for (const QString& folder : QStringList{QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")}) {
            if (QFileInfo::exists(folder + QStringLiteral("/mime"))) {
                QFile::link(folder + QStringLiteral("/mime"), systemDataFolder() + QStringLiteral("/mime"));
                break;
            }
        }
    }
    ~DesktopEntryTree()
    {
        for (const auto& [name, saved] : m_saved) {
            if (saved.first)
                qputenv(name.constData(), saved.second);
            else
                qunsetenv(name.constData());
        }
    }
    DesktopEntryTree(const DesktopEntryTree&) = delete;
    DesktopEntryTree& operator=(const DesktopEntryTree&) = delete;

    QString systemDataFolder() const { return m_root + QStringLiteral("/usr/share"); }
    static QString userDataFolder() { return qEnvironmentVariable("XDG_DATA_HOME"); }

    // Writes "<id>" into the applications folder below the data folder (the user's by default) and answers its path.
    QString addApplication(const QString& id, const QString& name, const QString& exec, const QStringList& mimeTypes,
        const QString& moreLines = {}, const QString& dataFolder = userDataFolder())
    {
        const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nMimeType=%3;\n%4")
                                 .arg(name, exec, mimeTypes.join(QLatin1Char(';')), moreLines);
        return write(dataFolder + QStringLiteral("/applications/") + id, text);
    }

    // Names the default application of the type in the user's mimeapps.list.
    void setUserDefault(const QString& mimeType, const QString& id)
    {
        write(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list"),
            QStringLiteral("[Default Applications]\n%1=%2\n").arg(mimeType, id));
    }
    // The same in the system's applications folder (consulted after the user's files).
    void setSystemDefault(const QString& mimeType, const QString& id)
    {
        write(systemDataFolder() + QStringLiteral("/applications/mimeapps.list"),
            QStringLiteral("[Default Applications]\n%1=%2\n").arg(mimeType, id));
    }

    static QString write(const QString& path, const QString& text)
    {
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        return path;
    }

private:
    QString m_root;
    std::map<QByteArray, std::pair<bool, QByteArray>> m_saved;
};
