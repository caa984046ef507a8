#include "platform/ZipArchive.h"

#include "platform/ZipArchivePrivate.h"

#include <mutex>

namespace {

std::mutex gZipInjectorLock;
ZipArchive::FaultInjector gZipInjector;

} // namespace

namespace ZipArchive {

QString describe(Result result)
{
    switch (result) {
    case Result::Ok:
        return QStringLiteral("done");
    case Result::SourceUnreadable:
        return QStringLiteral("the folder to zip cannot be read");
    case Result::WriteFailed:
        return QStringLiteral("a file cannot be written");
    case Result::DestinationRefused:
        return QStringLiteral("the destination is refused");
    case Result::NotAnArchive:
        return QStringLiteral("not a zip archive, or a truncated one");
    case Result::RefusedEntry:
        return QStringLiteral("the archive holds an entry that cannot be unpacked safely");
    case Result::DamagedEntry:
        return QStringLiteral("an entry of the archive is damaged");
    case Result::TooManyEntries:
        return QStringLiteral("the archive holds more entries than an export can (%1)").arg(Limits().maxEntries);
    case Result::EntryTooLarge:
    case Result::TotalTooLarge:
        return QStringLiteral("the archive unpacks to more than an export can hold (%1 MiB)")
            .arg(kExportArchiveBytes >> 20);
    }
    return QStringLiteral("unknown result");
}

QString importRefusal(Result result)
{
    return QStringLiteral("The file cannot be imported: %1.").arg(describe(result));
}

void setFaultInjectorForTesting(FaultInjector injector)
{
    std::lock_guard<std::mutex> hold(gZipInjectorLock);
    gZipInjector = std::move(injector);
}

} // namespace ZipArchive

namespace ZipArchivePrivate {

bool faultInjectedFor(const QString& archivePath)
{
    ZipArchive::FaultInjector injector;
    {
        std::lock_guard<std::mutex> hold(gZipInjectorLock);
        injector = gZipInjector;
    }
    return injector && injector(archivePath);
}

ZipArchive::Result fail(ZipArchive::Result result, QString* error, const QString& reason)
{
    if (error)
        *error = reason.isEmpty() ? ZipArchive::describe(result) : reason;
    return result;
}

} // namespace ZipArchivePrivate
