#include "facade/FacadeLog.h"
#include "facade/TessarinDataBaseWrapper.h"

#include "model/TKIndexSet.h"
#include "portable/CTessarinDatabase.h"
#include "portable/DatabaseFile.h"

#include <QFileInfo>

bool TessarinDataBaseWrapper::withOpenDatabaseAtPositions(const TKIndexSet* positions, const WorkAtItems& work)
{
    const Guard hold = lockFacade();
    return runOnOpenDatabase([&](CTessarinDatabase& database) {
        std::vector<std::uint16_t> items;
        if (!positions) {
            items = m_recordPositions.positions();
        } else {
            items.reserve(std::size_t(positions->count()));
            for (const std::uint32_t position : positions->indeces()) {
                if (position < m_recordPositions.size())
                    items.push_back(m_recordPositions.at(position));
            }
        }
        work(database, items);
    });
}

FacadeResult TessarinDataBaseWrapper::swapInPreparedDatabase(
    const QString& preparedFile, const QString& preparedAttachments)
{
    const Guard hold = lockFacade();
    if (!m_database || !isReadable())
        return FacadeResult::NoNewItem;
    const std::string current = m_database->FilePath();
    const QString attachments = pathToAttachment();
    if (attachments.isEmpty() || !QFileInfo(preparedFile).isFile() || !QFileInfo(preparedAttachments).isDir())
        return FacadeResult::NoNewItem;
    const std::optional<KeyScheduleCopy> key = getBFContext();

    // The replaced file is saved first, so that what it held can be opened again exactly as it was.
    if (const OSErr status = m_database->Save(); status != kDBNoErr) {
        facadeLog(QStringLiteral("swapInPreparedDatabase : Save Error : %1").arg(StatusCode(status)));
        return FacadeResult::NoNewItem;
    }
    cleanUPDS();
    closeDatabaseObject();

    const auto reopen = [&](const std::string& path) {
        m_database = std::make_unique<CTessarinDatabase>(path);
        if (m_database->LoadDatabase(true) != kDBNoErr)
            return false;
        if (key)
            m_database->SetAnotherContext(&key->schedule());
        if (!isReadable())
            return false;
        readAllLists();
        return true;
    };

    const std::string preparedPath = preparedFile.toStdString();
    const std::string folder = attachments.toStdString();
    const std::string preparedFolder = preparedAttachments.toStdString();
    bool fileSwapped = false;
    bool folderSwapped = false;
    int error = DBFileExchangeEntries(preparedPath, current);
    fileSwapped = error == 0;
    if (fileSwapped) {
        error = DBFileExchangeEntries(preparedFolder, folder);
        folderSwapped = error == 0;
    }
    if (fileSwapped && folderSwapped) {
        if (reopen(current))
            return FacadeResult::Success;
        facadeLog(QStringLiteral("swapInPreparedDatabase : the new database could not be opened"));
        m_database.reset();
        cleanUPDS();
    } else {
        facadeLog(QStringLiteral("swapInPreparedDatabase : exchange failed : %1").arg(error));
    }
    // Everything goes back as it was: the previous entries are at the prepared paths.
    if (folderSwapped)
        (void)DBFileExchangeEntries(preparedFolder, folder);
    if (fileSwapped)
        (void)DBFileExchangeEntries(preparedPath, current);
    if (!reopen(current))
        facadeLog(QStringLiteral("swapInPreparedDatabase : the previous database could not be opened again"));
    return FacadeResult::NoNewItem;
}
