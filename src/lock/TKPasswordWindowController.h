#pragma once

#include "lock/GeneratedCandidates.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QSpinBox;
class TKPasswordStrengthMeter;
class TessarinDataBaseWrapper;

// The older generator sheet: character classes, pronounceable, length and three presets; Generate lists ten
// candidates, OK (or a double click) answers the selected one. It starts from the current user's stored option
// bits and stores them back on Generate and OK; the length is never stored.
//
// Children carry the outlet names: mcharSet (the five class boxes, lower, upper, digits, symbols, international:
// bits 1, 2, 4, 8, 16), mIsPronounceable (bit 32), mpasswordLength, mpasswordStrength (the presets),
// mPasswordStrengthIndicator, mPasswordList, and the buttons generateButton, okButton and cancelButton.
class TKPasswordWindowController : public QDialog {
    Q_OBJECT

public:
    static constexpr int kClassCount = 5;
    static constexpr std::uint8_t kAllClasses = 31;

    // Without a facade the shared one serves each call.
    explicit TKPasswordWindowController(TessarinDataBaseWrapper* facade = nullptr, QWidget* parent = nullptr);

    // The process's sheet over the shared facade, made and set up on first use and never destroyed.
    static TKPasswordWindowController& sharedPasswordController();

    // Takes the stored options: bits exactly 31 turn every class on, otherwise each class takes its bit; the
    // pronounceable box stays as it is. The length comes from the store too. Run once, after construction.
    void configureUI();

    // Runs the sheet over the sender's window (blocking that window only) until OK or Cancel; answers the selected
    // candidate after OK, otherwise the empty text. The list is emptied afterwards.
    QString displayPasswordGenerationPanel(QWidget* sender);

    // The buttons and controls.
    void generatePassword();
    void passwordOK();
    void passwordCancel();
    void characterSetChange();
    void lengthChange();
    void strengthChange();

    // The option bits of the boxes, stored for the current user.
    std::uint8_t passgeneratorFlags();
    // The same, without storing.
    std::uint8_t currentFlags() const;

    QStringList candidates() const { return m_candidates; }
    void setPasswordMaker(PasswordMaker maker) { m_maker = std::move(maker); }

    QCheckBox* classBox(int column) const { return m_classes.at(static_cast<std::size_t>(column)); }
    QCheckBox* pronounceableBox() const { return m_pronounceable; }
    QSpinBox* lengthField() const { return m_length; }
    QComboBox* presetPopup() const { return m_preset; }
    TKPasswordStrengthMeter* strengthMeter() const { return m_meter; }
    QListWidget* passwordList() const { return m_list; }
    QPushButton* generateButton() const { return m_generate; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    TessarinDataBaseWrapper& facade() const;
    void reloadList();
    void updateStrengthIndicator();

    TessarinDataBaseWrapper* m_facade;
    PasswordMaker m_maker;
    QStringList m_candidates;
    bool m_running = false;
    std::array<QCheckBox*, kClassCount> m_classes{};
    QCheckBox* m_pronounceable;
    QSpinBox* m_length;
    QComboBox* m_preset;
    TKPasswordStrengthMeter* m_meter;
    QListWidget* m_list;
    QPushButton* m_generate;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
