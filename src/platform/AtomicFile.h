#pragma once

#include "portable/DatabaseFile.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>
#include <string>

// Replaces a file whole: the bytes go to a temporary file in the same folder (named by OwnTemporaries, so a start
// after a crash can remove it), which is flushed to disk and then renamed over the original; the folder is flushed
// after. Every step goes through the file layer's steps, so its test seam sees them. A failed write leaves the previous
// file as it was. A path that is a symbolic link is written at the link's target, and the link stays.
namespace AtomicFile {

// Answers false with the reason in error when any step fails.
bool write(const QString& path, const QByteArray& data, QString* error = nullptr);
// The same, the file readable and writable by its owner alone (mode 0600) from before its first byte is written:
// for clear copies of secret content.
bool writeOwnerOnly(const QString& path, const QByteArray& data, QString* error = nullptr);
// The same at the name itself, for a file that only this program writes: a link (or anything but a folder) standing
// there is replaced by the new file, never written through.
bool writeAtName(const QString& path, const QByteArray& data, QString* error = nullptr);

// A replacement written as its bytes arrive, in the same steps: the temporary file is made at once, each append
// goes to it, and commit flushes it and renames it over the original. One not committed (a failed step, or it ends
// first) removes its temporary file and leaves the previous file as it was.
class Replacement {
public:
    enum class Access {
        AsReplaced, // the permissions of the file replaced, else those of a new file
        OwnerOnly, // mode 0600 from before the first byte
    };
    enum class Link {
        WriteTarget, // a link at the path is kept and its target replaced
        Replace, // whatever stands at the path is replaced (a regular file keeps its permissions)
    };
    Replacement(const QString& path, Access access, Link link = Link::WriteTarget);
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // Whether appends go to the temporary file: false when it could not be made or a step failed (see error()).
    bool isOpen() const { return m_temp.isOpen(); }
    bool append(const QByteArray& bytes);
    bool commit();
    // The reason the last step failed.
    QString error() const { return m_error; }

private:
    bool abandon(const QString& reason);

    QString m_path;
    std::string m_targetPath;
    std::string m_folder;
    DBFileHandle m_temp;
    std::size_t m_written = 0;
    QString m_error;
};

// Test seam: while installed, a write whose path the predicate accepts fails just before the temporary file would
// replace the original (tests run as root, so permissions cannot make a write fail). Empty removes it.
using FaultInjector = std::function<bool(const QString& path)>;
void setFaultInjectorForTesting(FaultInjector injector);

} // namespace AtomicFile
