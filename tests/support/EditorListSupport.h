#pragma once

// What the tests and pictures of the type and category editors share: finding an entry's row in a list whose row 0
// adds an entry, and watching or failing the database file's writes.

#include "portable/DatabaseFile.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <cerrno>
#include <memory>

// 1 + the index of the first entry whose `key` holds `value`; -1 when no entry does.
inline int addRowListRowOf(const QVariantList& entries, const QString& key, const QString& value)
{
    for (qsizetype at = 0; at < entries.size(); ++at) {
        if (entries.at(at).toMap().value(key).toString() == value)
            return int(at) + 1;
    }
    return -1;
}

// Every write of the database file fails with EIO until the fault hook is cleared.
inline void failEveryDatabaseWrite()
{
    DBFileSetFaultHookForTesting(
        [](DBFileStep step, const std::string&) { return step == DBFileStep::Write ? EIO : 0; });
}

// Counts the database file's writes from now on, until the fault hook is replaced or cleared.
inline std::shared_ptr<int> countDatabaseWrites()
{
    auto writes = std::make_shared<int>(0);
    DBFileSetFaultHookForTesting([writes](DBFileStep step, const std::string&) {
        if (step == DBFileStep::Write)
            ++*writes;
        return 0;
    });
    return writes;
}
