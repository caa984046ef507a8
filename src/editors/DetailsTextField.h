#pragma once

#include "widgets/TSNTextField.h"

#include <QPair>
#include <QPointer>

class QKeyEvent;
class QLineEdit;
class QPlainTextEdit;

// An editable TSNTextField of the details rows. It shows its value as TSNTextField does (links and all); while it
// has the keyboard focus an editor over it holds the text, as a field editor did. The first key typed begins the
// editing, every change is announced, and losing the focus (Tab, a click elsewhere; Return in a one-line field)
// ends it, leaving the typed text as the field's plain value. A multi-line field takes Return as a line break.
class DetailsTextField : public TSNTextField {
    Q_OBJECT

public:
    explicit DetailsTextField(QWidget* parent = nullptr);

    void setMultiLine(bool multiLine) { m_multiLine = multiLine; }
    bool isMultiLine() const { return m_multiLine; }
    // Drawn as an entry field (the style's frame and base colour, the text inset) while a record is edited, so a
    // person sees where to type before clicking; the editor keeps the look while open.
    void setFieldLook(bool fieldLook);
    bool hasFieldLook() const { return m_fieldLook; }

    // Shows the text (with web addresses found and drawn, not opened, when asked); while the editor is open it
    // takes the text too.
    void showText(const QString& text, bool detectAddresses = false, bool launchOnClick = false);
    // The field's current text: the editor's while it is open.
    QString currentText() const;
    // The editor is open and has the focus.
    bool isEditing() const;
    // Whether typing began since the editor opened.
    bool hasTyped() const { return m_typed; }
    // The open editor (tests type into it); none while closed.
    QWidget* editor() const;
    // The editor's selection (start, length) while open; the field's own otherwise.
    QPair<int, int> selectedRange() const;
    void setSelectedRange(QPair<int, int> range);

Q_SIGNALS:
    void editingBegan();
    void textEdited(const QString& text);
    // The editor closed; typed tells whether anything was typed since it opened.
    void editingEnded(bool typed);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void openEditor();
    void closeEditor();
    // Tab or Shift+Tab typed into the editor: the focus moves to the next (or previous) field; false for other keys.
    bool moveFocusOnTab(const QKeyEvent& key);
    void editorTextChanged();

    bool m_multiLine = false;
    bool m_fieldLook = false;
    bool m_typed = false;
    bool m_settingText = false;
    bool m_closing = false;
    QPointer<QLineEdit> m_line;
    QPointer<QPlainTextEdit> m_text;
};
