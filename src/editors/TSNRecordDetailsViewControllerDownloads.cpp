// How the record details view keeps an edit while the cloud brings changes made elsewhere: the rows are not built
// again, so the typed text, the caret and a panel a row opened stay; only the record's place and marks follow the
// store. A newer copy stored meanwhile never silently replaces what the person typed, nor does a removal drop it.
#include "editors/TSNRecordDetailsViewController.h"

#include "editors/RecordDetailsHost.h"
#include "facade/StoredItemKeys.h"
#include "model/TSNUID.h"
#include "widgets/STToast.h"

#include <algorithm>

void TSNRecordDetailsViewController::followDownloadedRecord(
    const std::optional<QVariantMap>& stored, std::int64_t index)
{
    // A new record is nothing stored: no download can touch it.
    if (!hasRecord() || m_isAdding || !isUnderEdit())
        return;
    if (!stored) {
        // Nothing typed is nothing lost: the pane follows the removal as the list does.
        if (m_recordUnsaved)
            keepEditAsNewRecord();
        return;
    }
    // Records added or removed before it move it to another item index; Save stores it there.
    m_recordIndex = index;
    // The marks are stored at once wherever they change, so they take the stored state as a reload would; the id
    // finds the record again after the next change.
    for (const QString& key : {kRecordFlags, kRecordFavourite, kRecordUniqueID}) {
        if (stored->contains(key)) {
            m_recordDictionary.insert(key, stored->value(key));
            m_recordBAckUpDetails.insert(key, stored->value(key));
        }
    }
    if (stored->contains(kRecordUniqueID))
        m_storedRecordID = stored->value(kRecordUniqueID);
    m_favoriteRecord = m_recordDictionary.value(kRecordFavourite).toInt() == 1;
    if (stored->value(kItemTimestamp).toDouble() == m_recordBAckUpDetails.value(kItemTimestamp).toDouble())
        return;
    // Changed elsewhere: Save stores the person's version over it (newer, so it travels back); Cancel shows the
    // other one.
    followStoredAttachment(*stored);
    m_recordBAckUpDetails = *stored;
    // The view-mode rows Cancel goes back to are built now; the rows on screen stay.
    m_recordDisplayContents = prepareValidContentsFrom(*stored);
    STToast::show(tr("This record was changed on another computer or device while you edited it. Save keeps your "
                     "version; Cancel shows the other one."));
}

void TSNRecordDetailsViewController::followStoredAttachment(const QVariantMap& stored)
{
    // A file chosen or an attachment deleted here is the person's change, which Save stores over the other one.
    const bool attachmentChangedHere = m_attachmentDictionary.has_value()
        || m_recordDictionary.value(kKeyAttachment) != m_recordBAckUpDetails.value(kKeyAttachment);
    if (attachmentChangedHere || stored.value(kKeyAttachment) == m_recordDictionary.value(kKeyAttachment))
        return;
    // Else Save keeps the attachment stored now, whose name and key the record must carry to read it; the row shows
    // it in place, so the other rows and what was typed stay.
    if (stored.contains(kKeyAttachment))
        m_recordDictionary.insert(kKeyAttachment, stored.value(kKeyAttachment));
    else
        m_recordDictionary.remove(kKeyAttachment);
    if (!inEditingMode())
        placeShownAttachmentRow();
    else if (auto* row = qobject_cast<TSNAttachmentsCellView*>(rowView(keyPosition(kKeyAttachment))))
        row->setAttachmentDictionary(attachmentShown());
}

void TSNRecordDetailsViewController::placeShownAttachmentRow()
{
    const std::optional<QVariantMap> shown = attachmentShown();
    const auto found = std::find_if(m_rows.begin(), m_rows.end(),
        [](QWidget* row) { return qobject_cast<TSNAttachmentsCellView*>(row) != nullptr; });
    if (found != m_rows.end()) {
        QWidget* row = *found;
        if (shown) {
            qobject_cast<TSNAttachmentsCellView*>(row)->setAttachmentDictionary(shown);
            return;
        }
        detachRow(row);
        m_rows.erase(found);
        row->hide();
        row->deleteLater();
    } else if (shown) {
        // In the record's key order, among the rows shown.
        const int place = keyPosition(kKeyAttachment);
        const auto before = std::find_if(
            m_rows.begin(), m_rows.end(), [place](QWidget* row) { return keyPosition(rowKey(row)) > place; });
        QWidget* row = makeAttachmentRow();
        row->installEventFilter(this);
        row->show();
        m_rows.insert(before, row);
    }
    layoutRows();
}

void TSNRecordDetailsViewController::keepEditAsNewRecord()
{
    const bool rowsInEditMode = m_isEditing;
    m_recordIndex = -1;
    m_isEditing = false;
    m_isAdding = true;
    // Cancel then leaves an empty pane: the record it would go back to is gone.
    m_previousRecordDictionary.clear();
    m_previousRecordIndex = -1;
    // A record of its own, never taken for the one removed; the stored attachment went with that one, a file
    // chosen and not stored yet stays pending.
    m_recordDictionary.insert(kItemUID, TSNUID::uniqueUID());
    m_recordDictionary.remove(kRecordUniqueID);
    m_storedRecordID.clear();
    const bool storedAttachmentGone = m_recordDictionary.contains(kKeyAttachment) && !m_attachmentDictionary;
    m_recordDictionary.remove(kKeyAttachment);
    m_recordUnsaved = true;
    setBarShown(true);
    // Rows shown in view mode (notes typed there) become the editable rows of a new record. The editable rows stay
    // as they are, but for the attachment row, which shows what Save stores: the file chosen, or none.
    if (!rowsInEditMode)
        reloadData();
    else if (auto* row = qobject_cast<TSNAttachmentsCellView*>(rowView(keyPosition(kKeyAttachment))))
        row->setAttachmentDictionary(attachmentShown());
    reloadMakeLocalButtonTitle();
    m_host.updateSaveRecordItem();
    QString told = tr("This record was deleted on another computer or device while you edited it. Your changes are "
                      "kept: Save adds them as a new record.");
    if (storedAttachmentGone)
        told += QLatin1Char(' ') + tr("Its attachment was deleted with it.");
    STToast::show(told);
}
