#pragma once

#include "lock/GeneratedCandidates.h"
#include "widgets/Popover.h"

#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>

class QCheckBox;
class QListWidget;
class QPushButton;
class QSpinBox;
class TSNButton;
class TessarinDataBaseWrapper;

// The newer generator, shown in a popover below a field: four character classes, pronounceable and the length, ten
// candidates made again after every change of an option. Each opening starts from the current user's stored
// options and nothing is stored; OK hands the selected candidate to the opener's callback.
//
// Children carry the outlet names: lowerCaseBox, upperCaseBox, numbersBox, specialCharactersBox,
// pronounceableBox, lengthField, tableView, generateButton, okButton, cancelButton.
class TSNPasswordGeneratorViewController : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int length READ length WRITE setLength NOTIFY lengthChanged)
    Q_PROPERTY(bool lowerCase READ lowerCase WRITE setLowerCase NOTIFY lowerCaseChanged)
    Q_PROPERTY(bool upperCase READ upperCase WRITE setUpperCase NOTIFY upperCaseChanged)
    Q_PROPERTY(bool numbers READ numbers WRITE setNumbers NOTIFY numbersChanged)
    Q_PROPERTY(bool specialCharacters READ specialCharacters WRITE setSpecialCharacters NOTIFY specialCharactersChanged)
    Q_PROPERTY(bool pronounceable READ pronounceable WRITE setPronounceable NOTIFY pronounceableChanged)
    Q_PROPERTY(QStringList passwords READ passwords NOTIFY passwordsChanged)

public:
    using Completion = std::function<void(const QString& password)>;

    // Without a facade the shared one serves each call.
    explicit TSNPasswordGeneratorViewController(TessarinDataBaseWrapper* facade = nullptr, QWidget* parent = nullptr);

    // The process's controller over the shared facade, and the popover that shows it; both made on first use and
    // never destroyed.
    static TSNPasswordGeneratorViewController& sharedObject();
    static Popover& popover();

    // Keeps the callback (replacing the last opener's), starts from the stored options, makes ten candidates and
    // opens the controller's popover below the rectangle of the view.
    void showPopoverRelativeToRect(const QRect& rect, QWidget& view, Completion onGenerate);

    // The buttons.
    void ok();
    void cancel();

    // Ten new candidates when a class is on; none otherwise.
    void generatePassswords();
    // The options from the stored bits and length; makes candidates once, not once per option.
    void loadFlags();
    // The classes' bits, and 32 for pronounceable only without special characters.
    std::uint8_t generatorFlags() const;
    void refreshGenerateButton();

    int length() const { return m_length; }
    void setLength(int length);
    bool lowerCase() const { return m_lowerCase; }
    void setLowerCase(bool on);
    bool upperCase() const { return m_upperCase; }
    void setUpperCase(bool on);
    bool numbers() const { return m_numbers; }
    void setNumbers(bool on);
    bool specialCharacters() const { return m_specialCharacters; }
    void setSpecialCharacters(bool on);
    bool pronounceable() const { return m_pronounceable; }
    void setPronounceable(bool on);
    QStringList passwords() const { return m_passwords; }

    void setPasswordMaker(PasswordMaker maker) { m_maker = std::move(maker); }
    // Puts the controller into the popover that shows it (the shared one, or one a test gives).
    void setPopover(Popover* popover);

    TSNButton* generateButton() const { return m_generateButton; }
    QListWidget* tableView() const { return m_table; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QSpinBox* lengthField() const { return m_lengthField; }
    QCheckBox* lowerCaseBox() const { return m_lowerBox; }
    QCheckBox* upperCaseBox() const { return m_upperBox; }
    QCheckBox* numbersBox() const { return m_numbersBox; }
    QCheckBox* specialCharactersBox() const { return m_specialBox; }
    QCheckBox* pronounceableBox() const { return m_pronounceableBox; }

Q_SIGNALS:
    void lengthChanged(int length);
    void lowerCaseChanged(bool on);
    void upperCaseChanged(bool on);
    void numbersChanged(bool on);
    void specialCharactersChanged(bool on);
    void pronounceableChanged(bool on);
    void passwordsChanged();

private:
    TessarinDataBaseWrapper& facade() const;
    void setOption(bool& option, bool on, void (TSNPasswordGeneratorViewController::*changed)(bool));
    void optionChanged();
    void showOptions();
    void closePopover();

    TessarinDataBaseWrapper* m_facade;
    PasswordMaker m_maker;
    Completion m_onCompletion;
    QPointer<Popover> m_popover;
    bool m_loading = false;

    int m_length = 8;
    bool m_lowerCase = false;
    bool m_upperCase = false;
    bool m_numbers = false;
    bool m_specialCharacters = false;
    bool m_pronounceable = false;
    QStringList m_passwords;

    QCheckBox* m_lowerBox;
    QCheckBox* m_upperBox;
    QCheckBox* m_numbersBox;
    QCheckBox* m_specialBox;
    QCheckBox* m_pronounceableBox;
    QSpinBox* m_lengthField;
    QListWidget* m_table;
    TSNButton* m_generateButton;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
