#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The desktop's applications that can open a file, as the "Open With" menus list them: desktop entries of
// $XDG_DATA_HOME/applications and of each $XDG_DATA_DIRS/applications that name the file's MIME type (or one it
// derives from), the default taken from the mimeapps.list files. Launching never goes through a shell, so a file
// name reaches the application as one argument whatever it holds.
class ApplicationRegistry {
public:
    struct Application {
        QString name; // "Name="
        QString desktopFilePath;
        QString desktopId; // the file's name below its applications folder, "/" written as "-"
        QString exec; // "Exec=", the desktop-entry escapes undone
    };

    virtual ~ApplicationRegistry() = default;

    // The default application for the file: the first installed entry the mimeapps.list files name for its MIME
    // type (then for each type it derives from), else the first application that can open it.
    virtual std::optional<Application> defaultApplicationForFile(const QString& path) const;
    // Every application that can open the file, those of its own MIME type before those of the types it derives
    // from, each once.
    virtual QList<Application> applicationsForFile(const QString& path) const;
    // Starts the application of the desktop file with the file; false when the entry cannot be read or run.
    virtual bool launch(const QString& desktopFilePath, const QString& file);

    // The program and arguments of an "Exec=" value for the file: split by the desktop-entry quoting rules, the
    // file in place of %f %F %u %U (appended when none is given), "%%" as "%", other field codes dropped. None for
    // an empty or badly quoted value.
    static std::optional<QStringList> commandLine(const QString& exec, const QString& file);

    // The installed registry, or the one reading the XDG folders.
    static ApplicationRegistry& shared();
    // Tests: makes shared() answer this one until called again with none. Not owned.
    static void setSharedForTesting(ApplicationRegistry* registry);

protected:
    // The one place a process starts; tests record here instead.
    virtual bool startDetached(const QString& program, const QStringList& arguments);
};
