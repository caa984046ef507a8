#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QStackedLayout;

// A password field with its plain twin in the same place, and the check box that reveals the twin. Both fields
// always hold the same text: typing in either (or setting either's text) copies it into the other. Turning the
// check box on shows the twin and gives it the keyboard focus; turning it off shows the secure field and focuses
// it. Each panel that takes a password uses one of these per field and names the parts after its own outlets.
//
// The check box sits to the right of the fields; a window that wants it elsewhere adds revealCheckBox() to its own
// layout. Disabling the whole widget disables both fields (and the check box).
class RevealablePasswordField : public QWidget {
    Q_OBJECT

public:
    // The object names of the secure field and of its twin (the outlet names of the window).
    RevealablePasswordField(const QString& secureFieldName, const QString& plainTwinName, QWidget* parent = nullptr);

    QLineEdit* secureField() const { return m_secure; }
    QLineEdit* plainTwin() const { return m_twin; }
    QCheckBox* revealCheckBox() const { return m_reveal; }

    // The text of the pair (both fields hold it).
    QString text() const;
    void setText(const QString& text);
    // Empties both fields and forgets their undo history, overwriting the text where only they held it.
    void clear();
    // Selects the text of the field shown and gives it the focus.
    void selectAllAndFocus();

    // Shows the twin and focuses it (true), or the secure field (false). The check box follows.
    void setRevealed(bool revealed);
    bool isRevealed() const;

    // The number a window dispatches the check box on (windows with several pairs share one action).
    void setRevealTag(int tag);
    int revealTag() const;

    void setPlaceholderText(const QString& text);

Q_SIGNALS:
    void textChanged(const QString& text);
    // Return or Enter in either field.
    void returnPressed();

private:
    void mirror(QLineEdit* from, QLineEdit* to);
    QLineEdit* shownField() const;

    QLineEdit* m_secure;
    QLineEdit* m_twin;
    QCheckBox* m_reveal;
    QStackedLayout* m_stack;
};
