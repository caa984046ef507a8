#pragma once

#include <QString>

class TessarinDataBaseWrapper;

// What the facade asks of the import and export code: installing the sample records into a new database. The
// exchange library installs it at start-up; until then a new database simply starts without sample records.
class QRFImportHook {
public:
    virtual ~QRFImportHook() = default;
    // Imports the qRF file's categories, types and records (and its attachment files) into the facade's open
    // database, saves it and fills the lists again. An empty password means the file has none. Errors are written
    // to the debug log.
    virtual void importQRFFile(TessarinDataBaseWrapper& wrapper, const QString& path, const QString& password) = 0;
};

namespace ExchangeHooks {

QRFImportHook* setQRFImportHook(QRFImportHook* hook);
// False (nothing done) when no importer is installed. The import itself runs once the calling thread holds no
// facade lock, so it may use the facade like any caller.
bool importQRFFile(TessarinDataBaseWrapper& wrapper, const QString& path, const QString& password = QString());

} // namespace ExchangeHooks
