#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

// The panel asking for the password of the older edition's database being taken over. It only holds the controls;
// the controller decides what OK and Cancel do (signals). Closing it or Escape counts as Cancel. Children carry the
// outlet names: mlegacyDBPasswordField, legacyPasswordOKButton, legacyPasswordCancelButton.
class LegacyPasswordPanel : public QDialog {
    Q_OBJECT

public:
    explicit LegacyPasswordPanel(QWidget* parent = nullptr);

    QLineEdit* passwordField() const { return m_field; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

Q_SIGNALS:
    void okRequested();
    void cancelRequested();

protected:
    void reject() override;

private:
    QLineEdit* m_field;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

// The tip of the day: the tip's text, the "Show tips at startup" box and OK. Children carry the outlet names
// mTipOfTheDayTextView, mTipOfTheDayCheckBox, tipOfTheDayOKButton. Closing it counts as OK.
class TipOfTheDayPanel : public QDialog {
    Q_OBJECT

public:
    explicit TipOfTheDayPanel(QWidget* parent = nullptr);

    QTextEdit* textView() const { return m_text; }
    QCheckBox* checkBox() const { return m_checkBox; }
    QPushButton* okButton() const { return m_ok; }

Q_SIGNALS:
    void okRequested();

protected:
    void reject() override;

private:
    QTextEdit* m_text;
    QCheckBox* m_checkBox;
    QPushButton* m_ok;
};
