#pragma once

#include "facade/FacadeResultCodes.h"

#include <QString>
#include <QVariantMap>

#include <cstdint>

class QMenu;

// What the record details view asks of the application controller, which implements it. Every call runs on the
// main thread and returns when done.
class RecordDetailsHost {
public:
    virtual ~RecordDetailsHost() = default;

    // The Save Record menu item follows the view's canSaveDocument.
    virtual void updateSaveRecordItem() = 0;
    // The stores answer the database's code and tell the person nothing of a failure: the view does.
    // Stores a new record and selects it in the record list, which shows it in the view again.
    virtual FacadeResult addRecordForm(const QVariantMap& record) = 0;
    // Stores the record over the one at the item index; with `reloadRecordsList` the window's controls are
    // validated, with `syncToServer` the change is uploaded.
    virtual FacadeResult saveRecordDictionary(
        QVariantMap record, std::uint32_t index, bool reloadRecordsList, bool syncToServer) = 0;
    // After a store: the type and category lists and the record table again.
    virtual void relodDataAfterSave() = 0;
    // Stores the favourite mark of the record at the item index.
    virtual FacadeResult saveFavoriteRecordDictionary(
        QVariantMap record, std::uint32_t index, bool reloadRecordsList) = 0;
    virtual void reloadCategories() = 0;
    virtual void updateTables() = 0;
    // Logs into the shown record's address with its login name and password (the header's login button).
    virtual void webLogin() = 0;
    // The normal quit (the icon panel asks for it before a custom icon's file is removed by hand).
    virtual void quitApp() = 0;
    // The attachment menu ("Open With", "Save As") for a plain file; the caller owns it.
    virtual QMenu* attachmentMenuForFile(const QString& path) = 0;
    // The stored attachment of the record at the item index as a new private clear copy; empty when there is none
    // or it cannot be written.
    virtual QString temporaryCopyOfAttachment(std::int64_t recordIndex) = 0;
};
