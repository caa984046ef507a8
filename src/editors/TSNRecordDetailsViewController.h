#pragma once

#include "editors/TSNAttachmentsCellView.h"
#include "editors/TSNDetailsFieldCellView.h"
#include "editors/TSNDetailsHeaderCellView.h"
#include "editors/TSNDetailsNoteCellView.h"
#include "facade/FacadeResultCodes.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class IconPanel;
class QComboBox;
class QPushButton;
class QScrollArea;
class RecordDetailsHost;
class TessarinDataBaseWrapper;

// The record details view, the right-hand pane of the main window: the record chosen in the record list as a
// column of rows (header, fields, attachment, notes), edited in place, and the place where a new record is filled
// in. Every edit goes straight into the shown record dictionary; the Save/Cancel bar shows while a change is
// pending. Above the rows: the category and type pop-ups and the make-local button.
//
// Modes: view (the record's non-empty rows), edit (one row per key of the record key list) and new record (the
// same rows, nothing stored yet, index -1).
//
// Children carry the outlet names: detailsTableView (the rows' scroll area), detailsSaveCancelActionBar (with
// saveButton and cancelButton), categoriesPopupButton, typesPopupButton, makeLocalButton. Main thread only.
class TSNRecordDetailsViewController : public QWidget,
                                       public TSNDetailsFieldCellViewDelegate,
                                       public TSNDetailsHeaderCellViewDelegate,
                                       public TSNDetailsNoteCellViewDelegate,
                                       public TSNAttachmentsCellViewDelegate {
    Q_OBJECT

public:
    static inline const QString kLabelPart = QStringLiteral("LABEL");
    static inline const QString kValuePart = QStringLiteral("VALUE");
    static inline const QString kDateModifiedFormat = QStringLiteral("Date Modified: %1");
    static constexpr std::int64_t kFocusAfterClickMs = 100;

    // The keys shown as rows, in row order: "Field 1" (the header) to "Field 9", "Attachment", "NoteColumn".
    static const QStringList& sRecordKeysArray();

    // Without a facade the shared one serves.
    explicit TSNRecordDetailsViewController(
        RecordDetailsHost& host, QWidget* parent = nullptr, TessarinDataBaseWrapper* facade = nullptr);
    ~TSNRecordDetailsViewController() override;

    // --- What the controller calls ---
    // Shows the record (a fresh copy from the list) at the item index; none keeps the record shown.
    void setRecordDictionary(const QVariantMap& record, std::int64_t index);
    // Starts a new record from {"Category", "CategoryUID", "Type", "TypeUID"}.
    void showNewRecordModeFrom(const QVariantMap& seed);
    // Puts the keyboard focus into the row (0: the title).
    void setEditModeForDetailCell(int row);
    // Opens the shown record for editing, every row with its label and mask, the focus in the title: what a click
    // into the title does. Nothing without a record.
    void editShownRecord();
    void saveRecord();
    // Whether a change is pending (the Save/Cancel bar shows).
    bool canSaveDocument() const;
    // The plain properties; setting none empties the view once the table is reloaded.
    const QVariantMap& recordDictionary() const { return m_recordDictionary; }
    // The dictionary of the record shown, whose id stays the one it was shown with; an empty one leaves none.
    void setRecordDictionaryProperty(const QVariantMap& record);
    // The "RecordUniqueID" of the stored record shown, kept while the stores hand the record over without it: it
    // finds the record again when the list no longer shows it or records before it came or went. Invalid for none
    // or a new record.
    const QVariant& storedRecordID() const { return m_storedRecordID; }
    // The item index the stored record shown lies at now, found by its id: also while the list hides the record
    // under edit (recordIndex() is then -1) and after records before it came or went. Without an id, or when the id
    // is not found, recordIndex().
    std::int64_t currentStoredRecordIndex() const;
    std::int64_t recordIndex() const { return m_recordIndex; }
    void setRecordIndex(std::int64_t index) { m_recordIndex = index; }
    bool isEditing() const { return m_isEditing; }
    void setIsEditing(bool editing) { m_isEditing = editing; }
    bool isAdding() const { return m_isAdding; }
    bool favoriteRecord() const { return m_favoriteRecord; }
    void setFavoriteRecord(bool favourite) { m_favoriteRecord = favourite; }
    bool recordUnsaved() const { return m_recordUnsaved; }
    // A record is under edit: a stored one in edit mode or with a change pending, or a new one.
    bool isUnderEdit() const { return m_isEditing || m_isAdding || m_recordUnsaved; }
    // Changes brought by a cloud download reached the stored record under edit: its stored copy now (none: it was
    // removed there) at its item index now. The rows, what was typed and any panel a row opened stay as they are;
    // a record changed there becomes what Cancel returns to, a removed one comes back as a new record on Save, and
    // the person is told either way. A new record, or no record under edit, takes nothing from here.
    void followDownloadedRecord(const std::optional<QVariantMap>& stored, std::int64_t index);
    // The rows built again from the record shown (after mask, font and list changes).
    void reloadData();

    // --- The rows and their rules ---
    // The view-mode rows of the record: {"LABEL", "TITLE", "VALUE", "TAG", "MASK"}; the attachment row holds only
    // "LABEL".
    QVariantList prepareValidContentsFrom(const QVariantMap& record) const;
    QVariantList recordDisplayContents() const { return m_recordDisplayContents; }
    int numberOfRowsInTableView() const;
    // The height a row asks for: the header's from its title, the notes' from the notes, 50 for the others.
    int tableViewHeightOfRow(int row) const;
    // The row widget at the row; none beyond the rows.
    QWidget* rowView(int row) const;
    int rowCount() const { return int(m_rows.size()); }
    // "Date Modified: " and the "Field 10" date as "MMM dd, yyyy"; nothing after the colon when it cannot be read.
    static QString dateModifiedText(const QVariant& field10);

    // --- Pop-ups, make local, icons ---
    void populateCategoriesAndTypes();
    void populateCategories();
    void categoryChanged();
    void typeChanged();
    void makeLocal();
    void reloadMakeLocalButtonTitle();
    // The make-local button is offered for a record shown while the user synchronises (cloud or Wi-Fi), and for a
    // record already local whatever the setting.
    bool makeLocalOffered() const;
    void displayIconSelectionPanel();
    QStringList typeIDs() const { return m_typeIDs; }
    QStringList categoryIDs() const { return m_categoryIDs; }

    // --- Save, cancel, the favourite toggle and the edit store ---
    // Save: refuses an empty record (no title, no other field and no attachment); adds a new record or stores the
    // shown one. A store the database refuses leaves the mode, the bar and the pending attachment as they were.
    void save();
    // Back to the record as it was shown (its favourite and local marks as they are now), or, from a new record,
    // to the record shown before.
    void cancel();
    // The header's star: flips the mark, then stores it at once (a new record takes it in when added).
    void setRecordAsFavorite();
    void saveFavoriteChanges();
    // Puts the pending attachment change into the shown record.
    void saveAttachment();
    // Stores the record at the item index now (time stamp, date text, volatile keys removed), then the lists
    // again; answers the database's code (BadInput for a record not stored yet). The record is the shown
    // dictionary, which keeps what the store wrote into it.
    FacadeResult saveRecordDictionary(
        QVariantMap& record, std::int64_t index, bool reloadRecordsList, bool syncToServer);
    // The star's store: stamped now, volatile keys removed, the favourite mark stored.
    FacadeResult saveFavoriteFlagChangesOfRecordDictionary(
        QVariantMap& record, std::int64_t index, bool reloadRecordsList);

    // The wall clock of "timestamp" and "Field 10" (tests pin it).
    void setWallClock(std::function<QDateTime()> clock) { m_wallClock = std::move(clock); }
    QDateTime currentDateTime() const;

    QScrollArea* detailsTableView() const { return m_table; }
    QWidget* detailsSaveCancelActionBar() const { return m_bar; }
    QPushButton* saveButton() const { return m_saveButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QComboBox* categoriesPopupButton() const { return m_categoriesPopup; }
    QComboBox* typesPopupButton() const { return m_typesPopup; }
    QPushButton* makeLocalButton() const { return m_makeLocalButton; }
    // The icon panel (made on first use).
    IconPanel& iconSelectionPanel();

    // --- Row delegates ---
    void didTapOnDetailsHeaderCellView(TSNDetailsHeaderCellView* row) override;
    void detailsHeaderCellViewDidFocus(TSNDetailsHeaderCellView* row) override;
    void detailsHeaderCellViewDidStartEditing(TSNDetailsHeaderCellView* row) override;
    void detailsHeaderCellViewDidEndEditing(TSNDetailsHeaderCellView* row) override;
    void detailsHeaderCellViewDidChangeValue(TSNDetailsHeaderCellView* row, const QString& part) override;
    void didTapOnIconIndetailsHeaderCellView(TSNDetailsHeaderCellView* row) override;
    void detailsHeaderCellViewDidTappedOnFavorite(TSNDetailsHeaderCellView* row) override;

    void didTapOnDetailsFieldCellView(TSNDetailsFieldCellView* row) override;
    void detailsFieldCellViewDidFocus(TSNDetailsFieldCellView* row, const QString& part) override;
    void detailsFieldCellViewDidAutoFocus(TSNDetailsFieldCellView* row, const QString& part) override;
    void detailsFieldCellViewDidStartEditing(TSNDetailsFieldCellView* row, const QString& part) override;
    void detailsFieldCellViewDidEndEditing(TSNDetailsFieldCellView* row, const QString& part) override;
    void detailsFieldCellViewDidChangeValue(TSNDetailsFieldCellView* row, const QString& part) override;
    void detailsFieldCellViewDidMask(TSNDetailsFieldCellView* row, bool masked) override;

    void detailsNoteCellViewDidChangeValue(TSNDetailsNoteCellView* row, const QString& part) override;

    void attachmentCellViewDidModifyAttachmentWith(
        TSNAttachmentsCellView* row, const std::optional<QVariantMap>& attachment) override;
    void attachmentCellViewShow(TSNAttachmentsCellView* row, const QVariantMap& attachment) override;
    // The attachment change not stored yet (none: no change, or a removal).
    const std::optional<QVariantMap>& attachmentDictionary() const { return m_attachmentDictionary; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Escape ends an edit as Cancel does.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct RowContent {
        QString key;
        QString value;
        QString label;
        bool mask = false;
    };

    TessarinDataBaseWrapper& facade() const;
    bool hasRecord() const { return !m_recordDictionary.isEmpty(); }
    bool inEditingMode() const { return m_isEditing || m_isAdding; }
    RowContent contentOfRow(int row) const;
    QWidget* loadDetailItemFor(const RowContent& content, int row);
    QWidget* makeHeaderRow(const RowContent& content);
    QWidget* makeFieldRow(const RowContent& content);
    QWidget* makeNotesRow(const RowContent& content);
    QWidget* makeAttachmentRow();
    // What the attachment row shows: a file chosen and not stored yet, else the record's stored attachment; none.
    std::optional<QVariantMap> attachmentShown() const;
    // Tab goes from the field handed out before to this one.
    void chainKeyView(QWidget* field);
    // Places the rows one under the other at the table's width.
    void layoutRows();
    void clearRows();
    // A row about to go reports nothing more and is no longer watched.
    void detachRow(QWidget* row);
    // The descriptors of the record's own labels and masks, else its type's.
    QVariantMap fieldDescriptors(const QVariantMap& record) const;
    void selectPopupItems(bool firstCategoryWhenUnlisted);
    void setBarShown(bool shown);
    // A change was reported: the bar shows, the record counts as unsaved, the controller hears of it.
    void noteChange();
    // "Would you like to save the record?": whether the answer was Save.
    bool askToSaveRecord();
    // The login button of the header: web logins only, and only while no change is pending.
    bool showsWebLogin() const;
    // The position of the row's key in the record key list; -1 for none.
    static int keyPosition(const QString& key);
    // The row (a widget of the table) the widget lies in; none outside the rows.
    QWidget* rowContaining(QWidget* widget) const;
    static QString rowKey(QWidget* row);
    // Runs the call after the delay on the scheduler, dropped should the view end first.
    void later(std::int64_t delayMs, std::function<void()> call);
    QString currentDateText() const;
    // Seconds since 1970, with their fraction, on the wall clock.
    double currentSeconds() const;
    void refuseEmptyRecord();
    // The edit of a stored record removed meanwhile goes on as a new record holding everything shown.
    void keepEditAsNewRecord();
    // The stored copy changed elsewhere brought another attachment, or none: unless the person changed the
    // attachment, the record and its attachment row take the stored one, which Save keeps.
    void followStoredAttachment(const QVariantMap& stored);
    // The view-mode attachment row, there only with an attachment, added or removed alone.
    void placeShownAttachmentRow();
    // The item index the shown stored record lies at now, found by its id (and kept): a list that stopped showing
    // the record under edit handed the view no index, and records before it may have come or gone since.
    std::int64_t storedRecordIndex();
    // Tells why the database did not take the record: too long for one stored record, or not saved.
    void reportStoreFailure(FacadeResult result);
    void undoFavouriteToggle(bool wasUnsaved);
    // Changes the record's own descriptor of the key (a record without "CustomFields" keeps no change).
    void changeCustomField(const QString& key, const std::function<void(QVariantMap& descriptor)>& change);

    RecordDetailsHost& m_host;
    TessarinDataBaseWrapper* m_facade;

    QVariantMap m_recordDictionary;
    QVariant m_storedRecordID;
    QVariantList m_recordDisplayContents;
    bool m_isEditing = false;
    bool m_isAdding = false;
    std::int64_t m_recordIndex = -1;
    QString m_fieldType;
    std::int64_t m_detailsViewSelectedRow = -1;
    QStringList m_typeIDs;
    QStringList m_categoryIDs;
    QVariantMap m_previousRecordDictionary;
    std::int64_t m_previousRecordIndex = -1;
    std::optional<QVariantMap> m_attachmentDictionary;
    bool m_recordUnsaved = false;
    QPointer<QWidget> m_previousTextField;
    std::optional<QString> m_focusedKey;
    bool m_favoriteRecord = false;
    QVariantMap m_recordBAckUpDetails;
    std::function<QDateTime()> m_wallClock;

    QScrollArea* m_table = nullptr;
    QWidget* m_rowsHolder = nullptr;
    std::vector<QWidget*> m_rows;
    bool m_layingOut = false;
    QWidget* m_bar = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QComboBox* m_categoriesPopup = nullptr;
    QComboBox* m_typesPopup = nullptr;
    QPushButton* m_makeLocalButton = nullptr;
    IconPanel* m_iconPanel = nullptr;
    std::vector<std::uint64_t> m_scheduledCalls;
};
