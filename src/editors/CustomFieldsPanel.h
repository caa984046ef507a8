#pragma once

#include <QDialog>
#include <QList>
#include <QVariantMap>

#include <optional>

class IconPanel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TessarinDataBaseWrapper;

// The panel that edits one set of field definitions: the ten labels with their mask flags and, for a record type,
// also its name and icon. Record mode (a record's own "CustomFields") hides the name and icon and offers Reset;
// type mode shows them and hides Reset. The panel only builds the dictionary; its caller decides what to store.
//
// Children carry the outlet names: typeNameField, typeNameLabel, customIconButton, labelCell1 .. labelCell10,
// maskBox1 .. maskBox10, resetButton, okButton, cancelButton. Main thread only.
class CustomFieldsPanel : public QDialog {
    Q_OBJECT

public:
    static inline const QString kTagsMessage = QStringLiteral("Due to security reasons, Tessarin Dadi does not support "
                                                              "tags and scripts in data. Kindly remove it and save the "
                                                              "type.");
    // The trailing space belongs to the text.
    static inline const QString kNoNameMessage = QStringLiteral("You must specify a name for this type. ");
    // The icon a type without one shows.
    static constexpr int kDefaultIcon = 24;

    // Without a facade the shared one serves.
    explicit CustomFieldsPanel(QWidget* parent = nullptr, TessarinDataBaseWrapper* facade = nullptr);

    // Record mode on: name, its label and the icon button hidden, Reset shown; off: the other way round.
    void setRecordMode(bool recordMode);
    bool isRecordMode() const { return m_recordMode; }

    // Fills the panel from field definitions (a type dictionary or a record's "CustomFields"). Empty labels show the
    // generic "Field n"; Field 10 always shows "Date Mod".
    void initUIControlsWithInfo(const QVariantMap& definitions);
    // Empties the panel: no name, generic labels, no masks, the default icon.
    void resetCustomSettingsUI();
    // The definitions Reset restores (the record's type's).
    void setResetInfo(const QVariantMap& definitions) { m_resetInfo = definitions; }
    const QVariantMap& resetInfo() const { return m_resetInfo; }

    // The dictionary the panel shows now: "Field 1" .. "Field 10" as {"Field_Name", "Mask" 0 or 1}, "timestamp";
    // in type mode also "Name" and "IconID".
    QVariantMap typeDictionaryFromUI() const;
    // The OK checks over a built dictionary: the labels in order, then (type mode) the name, through the tag filter,
    // then (type mode) a name must be there. The first failure is shown and answers false.
    bool passesChecks(const QVariantMap& dictionary) const;

    // Runs the panel modally on its parent, filled from the definitions or reset without any. Answers the
    // dictionary of an OK whose checks passed; none when the panel was cancelled or closed, which means the
    // definitions passed in stay as they are.
    std::optional<QVariantMap> run(const std::optional<QVariantMap>& definitions);

    // The buttons' actions. OK ends the run only when the checks pass; Reset fills from the reset information.
    void customSettingsOK();
    void customSettingsCancel();
    void customSettingsReset();
    // The icon button: the icon panel opens on the shown icon; its OK shows the chosen one.
    void chooseIcon();

    // The icon number shown on the icon button.
    int iconNumber() const { return m_iconNumber; }
    void setIconNumber(int number);
    // The icon panel the icon button opens; without one the panel makes its own on first use. Not owned.
    void setIconPanel(IconPanel* panel) { m_iconPanel = panel; }

    QLineEdit* typeNameField() const { return m_typeNameField; }
    QLabel* typeNameLabel() const { return m_typeNameLabel; }
    QPushButton* customIconButton() const { return m_iconButton; }
    // Field 1 .. Field 10.
    QLineEdit* labelCell(int field) const { return m_labelCells.value(field - 1); }
    QCheckBox* maskBox(int field) const { return m_maskBoxes.value(field - 1); }
    QPushButton* resetButton() const { return m_resetButton; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

private:
    TessarinDataBaseWrapper& facade() const;
    QWidget* makeFieldGrid(int firstField, int lastField);

    TessarinDataBaseWrapper* m_facade;
    IconPanel* m_iconPanel = nullptr;
    bool m_recordMode = false;
    int m_iconNumber = kDefaultIcon;
    QVariantMap m_resetInfo;
    std::optional<QVariantMap> m_accepted;

    QLineEdit* m_typeNameField = nullptr;
    QLabel* m_typeNameLabel = nullptr;
    QPushButton* m_iconButton = nullptr;
    QList<QLineEdit*> m_labelCells;
    QList<QCheckBox*> m_maskBoxes;
    QPushButton* m_resetButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
