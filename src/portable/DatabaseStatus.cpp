#include "DatabaseStatus.h"

#include <ostream>

std::string_view DatabaseStatusName(DatabaseStatus status)
{
    switch (status) {
    case DatabaseStatus::NoError:
        return "NoError";
    case DatabaseStatus::DiskFull:
        return "DiskFull";
    case DatabaseStatus::IOError:
        return "IOError";
    case DatabaseStatus::BadName:
        return "BadName";
    case DatabaseStatus::EndOfFile:
        return "EndOfFile";
    case DatabaseStatus::TooManyOpen:
        return "TooManyOpen";
    case DatabaseStatus::FileNotFound:
        return "FileNotFound";
    case DatabaseStatus::VolumeLocked:
        return "VolumeLocked";
    case DatabaseStatus::Busy:
        return "Busy";
    case DatabaseStatus::Duplicate:
        return "Duplicate";
    case DatabaseStatus::Param:
        return "Param";
    case DatabaseStatus::Permission:
        return "Permission";
    case DatabaseStatus::MemFull:
        return "MemFull";
    case DatabaseStatus::NilHandle:
        return "NilHandle";
    case DatabaseStatus::Locked:
        return "Locked";
    case DatabaseStatus::FolderNotFound:
        return "FolderNotFound";
    case DatabaseStatus::Chain:
        return "Chain";
    case DatabaseStatus::Version:
        return "Version";
    case DatabaseStatus::Released:
        return "Released";
    }
    return {};
}

std::ostream& operator<<(std::ostream& out, DatabaseStatus status)
{
    const std::string_view name = DatabaseStatusName(status);
    if (!name.empty())
        out << name << " (";
    out << StatusCode(status);
    if (!name.empty())
        out << ')';
    return out;
}
