#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLineEdit;
class QToolButton;
class TSNButton;

// What the record-type and category editors share: the bottom bar of Delete, Cancel and Save, their alerts, the
// guarded look-up of a list row and the "last created record" preferences a deletion may leave stale.

// The horizontal frames of the bar's three buttons.
struct EditorBarFrames {
    bool deleteVisible = true;
    int deleteX = 0;
    int deleteWidth = 0;
    int cancelX = 0;
    int cancelWidth = 0;
    int saveX = 0;
    int saveWidth = 0;
};

// While adding, Delete is hidden and Cancel and Save share the bar (each half its width, overlapping by two so their
// borders meet); otherwise the three stand side by side at Delete's width, each overlapping the one before by two.
EditorBarFrames editorBarFrames(bool adding, int barWidth, int deleteX, int deleteWidth);

// The bar buttons' light face, pressed face and bundle font.
void configureEditorBarButton(TSNButton& button);

// The bar under an editor: Delete, Cancel and Save with those outlet names and the bar buttons' look, placed by
// editorBarFrames for the bar's width whenever it is resized or the editor starts or stops adding.
class EditorButtonBar : public QWidget {
public:
    static constexpr int kHeight = 40;

    // Named "bottomView".
    explicit EditorButtonBar(QWidget* parent);

    TSNButton* deleteButton() const { return m_deleteButton; }
    TSNButton* cancelButton() const { return m_cancelButton; }
    TSNButton* saveButton() const { return m_saveButton; }

    void setAdding(bool adding);
    void setButtonsEnabled(bool enabled);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeButtons();

    TSNButton* m_deleteButton;
    TSNButton* m_cancelButton;
    TSNButton* m_saveButton;
    bool m_adding = false;
};

// The search field ("searchField") with its clear button ("searchCancelButton") to its right, hidden until the
// search has text.
struct EditorSearchRow {
    QLineEdit* field = nullptr;
    QToolButton* clearButton = nullptr;
    QHBoxLayout* layout = nullptr;
};
EditorSearchRow makeEditorSearchRow(QWidget* parent);

// The editors' title for every alert.
inline const QString kEditorAlertTitle = QStringLiteral("Tessarin Dadi");
// Shown when the database file could not be written: the change stays in memory only.
inline const QString kChangeNotSavedMessage = QStringLiteral("The change could not be saved.");

// An alert titled kEditorAlertTitle with the single button "OK".
void showEditorAlert(const QString& message);
// Asks the question with the default "No" and the second button "Yes"; true for "Yes".
bool confirmEditorDeletion(const QString& question);

// The entry a list row shows when the list's row 0 is the add row: row - 1 when that is an entry, else none (the add
// row, no selection, or a row left over from a longer list).
std::optional<qsizetype> entryIndexForListRow(qint64 row, qsizetype entryCount);

// Points the preference at Unfiled when it names the deleted UID, so the next record does not start with an entry
// that is gone.
void forgetDeletedRecentChoice(const QString& preferenceKey, const QString& deletedUID);
