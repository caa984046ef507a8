#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class CustomFieldsPanel;
class IconPanel;
class IconSource;
class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPoint;
class QPushButton;
class QWidget;
class TessarinDataBaseWrapper;
class TKDetailWindow;
class TSNDetailsWindowNSMatrix;
class TSNNotesTextView;

// The older record editor window: one record is created, duplicated or edited in a modal window with ten fields,
// type, category, notes, icon, attachment, local-only flag, reminder, web login and printing. The caller hands in a
// record dictionary and an operation code and gets back the record built from the window (or none) and the code of
// what the person asked for; the window never stores the record itself, except the copy a second Duplicate press
// stores at once and a reminder, which is kept the moment it is picked.
//
// Children carry the outlet names: valueMatrix1/2, labelMatrix1/2, maskMatrix1/2, dateButton1..10, typePopup,
// categoryPopup, notesView, iconButton, attachmentNameField, attachmentButton, localOnlyCheckBox, autoFillButton,
// reminderButton, deleteButton, duplicateButton, printButton, customizeButton, generatorButton, okButton,
// cancelButton, datePicker. Main thread only.
class TKDetailsWindowController : public QObject {
    Q_OBJECT

public:
    // Operation codes: passed in, new and duplicate (any other value edits a stored record, callers pass -1);
    // handed back, deleted, duplicated and OK.
    static constexpr int kOperationNew = 0;
    static constexpr int kOperationDuplicate = 1;
    static constexpr int kOperationEdit = -1;
    static constexpr int kResultDeleted = 0;
    static constexpr int kResultDuplicated = 1;
    static constexpr int kResultOK = -1;

    // The longest notes kept; longer notes are cut when the record is built.
    static constexpr int kNotesLimit = 4000;
    // The picker's size and where it opens: left of and below a date button, above the reminder button.
    static constexpr int kPickerWidth = 140;
    static constexpr int kPickerHeight = 150;
    static constexpr int kPickerLeftOfButton = 125;
    static constexpr int kPickerBelowButton = 128;
    static constexpr int kPickerAboveReminder = 140;
    // Icon of the customize-fields panel when its definitions name none.
    static constexpr int kDefaultPanelIcon = 24;

    // What a run of the customize-fields panel answers.
    struct CustomSettingsResult {
        // The definitions built from the panel after a passed OK, else those passed in (none for none).
        std::optional<QVariantMap> definitions;
        // False when the run gave the definitions passed in back (Cancel, or a stop without a passed OK): the
        // caller keeps what it had.
        bool changed = false;
    };

    // Without a facade the shared one serves; without an icon source the facade's icons are shown.
    explicit TKDetailsWindowController(
        QWidget* parent = nullptr, TessarinDataBaseWrapper* facade = nullptr, IconSource* iconSource = nullptr);
    ~TKDetailsWindowController() override;

    // The one instance of the application, made (with its window) on first use.
    static TKDetailsWindowController& sharedDetailsController();

    // Runs the window on the record until OK, Cancel, Delete or the close button. `operation` goes in as the
    // operation code and comes out as the code of what was asked for; the answer is the record built from the
    // window, or none.
    std::optional<QVariantMap> orderFrontDetailsWindowWithInfo(const QVariantMap& info, int* operation);
    // True while the window is up.
    bool isVisible() const { return m_visible; }
    // The shell's way out before it locks: the run ends as a Cancel would and the window goes away.
    void abortAndOrderOut();
    // Reloads the icon panel's icons unless it is up.
    void renewImageMatrix();

    // --- Actions of the window ---
    void doOK();
    void doCancel();
    void deleteItem();
    void duplicateItem();
    void printRecord();
    void changeTypeSelection();
    void displayIconSelectionPanel();
    // A generated password goes into the value field chosen last unless that is the title or the date; else into
    // the first masked field (a web login's password), else Field 2. It never becomes the record's title.
    void displayPasswordSelectionPanel();
    // A date button (tag = field number 1..10) opens the picker for its field.
    void displayDatePickerWindow(int fieldNumber);
    // The picker's action: the picked date goes to its field (or becomes the reminder) and the picker hides.
    void disposeDatePicker();
    // Hides the picker without writing when the point (window coordinates) lies outside it.
    void removeDatePicker(const QPoint& windowPoint);
    void setReminder();
    void webLogin();
    // The attachment button: asks, then removes the attachment, or lets the person choose a file.
    void attachdetachFile();
    // A value matrix's action (editing of a cell finished).
    void editFeildMatrixAction(TSNDetailsWindowNSMatrix* matrix);
    // The close button: ends the run like OK without passing the checks.
    void windowWillClose();

    // The icon number for a name from the "Logo" word table; none for no match or an empty name.
    std::optional<int> getTheIconToBeDisplayed(const QString& name) const;
    // The record dictionary built from the window, keeping `customInfo` as "CustomFields" while customizing when
    // this run made no definitions of its own.
    QVariantMap itemDictionaryFromUIWithCustomInfo(const std::optional<QVariantMap>& customInfo) const;

    // --- Customize-fields panel (TKDetailsWindowControllerCustom_Settings.cpp) ---
    // Runs the panel as a sheet on the window (none: a modal panel) with the definitions (none: a reset panel).
    CustomSettingsResult runCustomSettingsPanelForWindow(QWidget* window, const std::optional<QVariantMap>& info);
    // The definitions the panel's Reset restores.
    void setResetInfo(const QVariantMap& info);
    void setCustomizing(bool customizing);
    bool isCustomizing() const { return m_customizing; }
    // On: record mode (no type name and icon, Reset shown). Cleared at the end of every panel run.
    void setShouldHideControls(bool hide);
    bool shouldHideControls() const { return m_shouldHideControls; }
    // The window's Customize button.
    void displayCustomSettingsPanel();

    // --- Seams ---
    // The word table of the icon guess (a property list of {"String", "Icon"} entries); the bundle's "Logo" until
    // set.
    void setLogoResourcePath(const QString& path) { m_logoPath = path; }
    // The clock of the modification date, the time stamp and the picker's "today".
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

    // --- Views and run state, for the window's panels and for tests ---
    TKDetailWindow* window() const { return m_window; }
    TSNDetailsWindowNSMatrix* valueMatrix(int which) const { return m_valueMatrices.at(which); }
    TSNDetailsWindowNSMatrix* labelMatrix(int which) const { return m_labelMatrices.at(which); }
    TSNDetailsWindowNSMatrix* maskMatrix(int which) const { return m_maskMatrices.at(which); }
    // Field 1..10.
    QLineEdit* valueCell(int fieldNumber) const;
    QLineEdit* labelCell(int fieldNumber) const;
    QLineEdit* maskCell(int fieldNumber) const;
    QPushButton* dateButton(int fieldNumber) const { return m_dateButtons.at(fieldNumber - 1); }
    QComboBox* typePopup() const { return m_typePopup; }
    QComboBox* categoryPopup() const { return m_categoryPopup; }
    TSNNotesTextView* notesView() const { return m_notesView; }
    QPushButton* iconButton() const { return m_iconButton; }
    QLineEdit* attachmentNameField() const { return m_attachmentNameField; }
    QPushButton* attachmentButton() const { return m_attachmentButton; }
    QCheckBox* localOnlyCheckBox() const { return m_localOnlyCheckBox; }
    QPushButton* autoFillButton() const { return m_autoFillButton; }
    QPushButton* reminderButton() const { return m_reminderButton; }
    QPushButton* deleteButton() const { return m_deleteButton; }
    QPushButton* duplicateButton() const { return m_duplicateButton; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QCalendarWidget* datePicker() const { return m_datePicker; }
    bool isDatePickerShown() const;
    IconPanel* iconPanel() const { return m_iconPanel; }
    CustomFieldsPanel* customFieldsPanel() const { return m_customFieldsPanel; }
    // The icon number the icon button shows; none when it shows no image.
    std::optional<int> iconNumber() const { return m_iconNumber; }
    const QVariantMap& currentRecord() const { return m_currentRecord; }
    const QVariantMap& typeDefinitions() const { return m_typeDefinitions; }

    // "Error!"'s message for a field or the notes refused by the tag filter.
    static const QString& recordTagMessage();

    // Labels, masks and date buttons from field definitions (empty labels left alone).
    void updateUIWithMaskInfo(const QVariantMap& definitions);
    // The definitions of the type the type pop-up shows (Unfiled's when the database does not know it).
    QVariantMap typeDefinitionsOfSelectedType() const;

Q_SIGNALS:
    // The window's run began (the window is shown and modal) — tests drive the window from here.
    void windowRunStarted();

private:
    enum class PickerTarget { None, Field, Reminder };

    void windowDidLoad();
    void setWidgetTexts();
    QPushButton* makeButton(const QString& name, const QString& title);
    void applyFieldDefinitions(const QVariantMap& definitions, bool resetEmptyLabels);
    // The close button's end of a run: false keeps the window up (a text refused since an icon-panel OK).
    bool closeMayEndRun();
    TessarinDataBaseWrapper& facade() const;
    QDateTime now() const;
    void clearWindow();
    void initUIFromDictionary(const QVariantMap& record);
    void reloadPopups(const QVariantMap& record);
    void showIcon(std::optional<int> number);
    void setAttachmentButtonRemoves(bool removes);
    QVariantMap definitionsForType(const QString& typeUID) const;
    QVariantMap attachmentInfo() const;
    bool passesRecordTextChecks(const QVariantMap& record) const;
    void showPicker(const QPoint& topLeft, const QDate& start, PickerTarget target, int fieldNumber);
    void hidePicker();
    QString reminderKey() const;
    // The current record's own "CustomFields", if it has them.
    std::optional<QVariantMap> ownCustomFields() const;

    TessarinDataBaseWrapper* m_facade;
    IconSource* m_iconSource;
    std::unique_ptr<IconSource> m_ownIconSource;
    QString m_logoPath;
    std::function<QDateTime()> m_now;

    // Views.
    TKDetailWindow* m_window = nullptr;
    std::array<TSNDetailsWindowNSMatrix*, 2> m_valueMatrices{};
    std::array<TSNDetailsWindowNSMatrix*, 2> m_labelMatrices{};
    std::array<TSNDetailsWindowNSMatrix*, 2> m_maskMatrices{};
    std::array<QPushButton*, 10> m_dateButtons{};
    QComboBox* m_typePopup = nullptr;
    QComboBox* m_categoryPopup = nullptr;
    TSNNotesTextView* m_notesView = nullptr;
    QPushButton* m_iconButton = nullptr;
    QLineEdit* m_attachmentNameField = nullptr;
    QPushButton* m_attachmentButton = nullptr;
    QCheckBox* m_localOnlyCheckBox = nullptr;
    QPushButton* m_autoFillButton = nullptr;
    QPushButton* m_reminderButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_duplicateButton = nullptr;
    QPushButton* m_printButton = nullptr;
    QPushButton* m_customizeButton = nullptr;
    QPushButton* m_generatorButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QCalendarWidget* m_datePicker = nullptr;
    IconPanel* m_iconPanel = nullptr;
    // The customize-fields panel, made by its own code on first use and owned by the window.
    CustomFieldsPanel* m_customFieldsPanel = nullptr;

    // Run state of the window, reset each time it opens.
    QVariantMap m_currentRecord;
    QVariantMap m_typeDefinitions;
    // The definitions made in the customize-fields panel during this run.
    std::optional<QVariantMap> m_customDefinitions;
    bool m_deleteRequested = false;
    bool m_duplicateRequested = false;
    bool m_duplicateState = false;
    bool m_iconConfirmed = false;
    // The value field (1 to 10) the person chose last in this run; 0 for none. Unlike the matrices' selection it
    // outlasts the end of the editing, so a button pressed after typing still knows the field.
    int m_chosenValueField = 0;
    bool m_attachmentChanged = false;
    bool m_attachmentButtonRemoves = false;
    QString m_chosenAttachmentPath;
    // Set when the OK checks pass (the window's, the icon panel's or the customize panel's); cleared when a run of
    // the window or of the customize panel stops.
    bool m_fieldsPassed = false;
    int m_previousTypePosition = -1;
    bool m_visible = false;
    bool m_iconPanelRunning = false;
    // The shell ended the run (it locks); the close button asked to end it.
    bool m_abortRequested = false;
    bool m_closeRequested = false;
    std::optional<int> m_iconNumber;
    PickerTarget m_pickerTarget = PickerTarget::None;
    int m_pickerField = 0;

    // Customize-fields panel state.
    bool m_customizing = false;
    bool m_shouldHideControls = false;
    // What the panel's Reset restores.
    QVariantMap m_resetInfo;
    // The last dictionary the panel's OK passed (a refused one is never kept).
    std::optional<QVariantMap> m_panelDefinitions;
};
