#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Replaces a file whole: the bytes go to a temporary file in the same folder (named by OwnTemporaries, so a start
// after a crash can remove it), which is flushed to disk and then renamed over the original; the folder is flushed
// after. Every step goes through the file layer's steps, so its test seam sees them. A failed write leaves the previous file as it was. A
// path that is a symbolic link is written at the link's target, and the link stays.
namespace AtomicFile {

// Answers false with the reason in error when any step fails.
bool write(const QString& path, const QByteArray& data, QString* error = nullptr);
// The same, the file readable and writable by its owner alone (mode 0600) from before its first byte is written:
// for clear copies of secret content.
bool writeOwnerOnly(const QString& path, const QByteArray& data, QString* error = nullptr);

// Test seam: while installed, a write whose path the predicate accepts fails just before the temporary file would
// replace the original (tests run as root, so permissions cannot make a write fail). Empty removes it.
using FaultInjector = std::function<bool(const QString& path)>;
void setFaultInjectorForTesting(FaultInjector injector);

} // namespace AtomicFile
