#pragma once

#include <QVariantMap>

#include <cstdint>
#include <optional>

// What the main window asks of the record details pane. The editors install the record details view through it;
// until then the pane stays empty and these calls do nothing.
class RecordDetailsPane {
public:
    virtual ~RecordDetailsPane() = default;
    // Shows the record at the item index; an empty record and -1 clear the pane.
    virtual void setRecordDictionary(const QVariantMap& record, std::int64_t recordIndex) = 0;
    // Refreshes the record shown from the dictionary, keeping its index.
    virtual void setRecordDictionary(const QVariantMap& record) = 0;
    // Draws the field table again (after a mask or font change).
    virtual void reloadDetailsTable() = 0;
    // Shows the protected fields masked (true) or in the clear.
    virtual void setShouldMask(bool masked) { (void)masked; }
    // Starts a new record in the pane from {"Category", "CategoryUID", "Type", "TypeUID"}.
    virtual void showNewRecordModeFrom(const QVariantMap& record) { (void)record; }
    // Puts the keyboard focus into the row of the record shown (0: the title).
    virtual void setEditModeForDetailCell(int row) { (void)row; }
    // Opens the record shown for editing, the focus in its title.
    virtual void editShownRecord() { }
    // The item index of the record shown; -1 for none or a new record.
    virtual std::int64_t recordIndex() const { return -1; }
    // The "RecordUniqueID" of the stored record shown, by which it is found again after removals move the item
    // indexes, also while the list hides it; invalid for none or a new record (the item index then stands for it).
    virtual QVariant recordUniqueID() const { return {}; }
    // The item index of the stored record shown, found by its id: also while the list hides the record under edit,
    // when recordIndex() is -1. -1 for none or a new record.
    virtual std::int64_t storedRecordIndex() const { return recordIndex(); }
    // A cloud download was applied: the stored copy of the record shown (none: removed there) at its item index now.
    // A record under edit keeps what was typed; another is left to the list's refresh.
    virtual void followDownloadedRecord(const std::optional<QVariantMap>& stored, std::int64_t recordIndex)
    {
        (void)stored;
        (void)recordIndex;
    }
};
