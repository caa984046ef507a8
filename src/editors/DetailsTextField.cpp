#include "editors/DetailsTextField.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

namespace {

// Where an entry field's text begins: its frame and the edit's own two pixels.
int detailsFieldInset(const QWidget& field)
{
    return field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &field) + 2;
}

} // namespace

DetailsTextField::DetailsTextField(QWidget* parent)
    : TSNTextField(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setSelectable(true);
}

void DetailsTextField::showText(const QString& text, bool detectAddresses, bool launchOnClick)
{
    if (detectAddresses)
        setStringValue(text, true, launchOnClick);
    else
        setStringValue(text);
    if (!editor() || !editor()->isVisible() || currentText() == text)
        return;
    m_settingText = true;
    if (m_line)
        m_line->setText(text);
    else
        m_text->setPlainText(text);
    m_settingText = false;
}

QString DetailsTextField::currentText() const
{
    if (m_line && m_line->isVisible())
        return m_line->text();
    if (m_text && m_text->isVisible())
        return m_text->toPlainText();
    return stringValue();
}

bool DetailsTextField::isEditing() const
{
    QWidget* open = editor();
    return open && open->isVisible();
}

QWidget* DetailsTextField::editor() const
{
    if (m_line)
        return m_line;
    return m_text;
}

QPair<int, int> DetailsTextField::selectedRange() const
{
    if (m_line && m_line->isVisible()) {
        const int start = m_line->hasSelectedText() ? m_line->selectionStart() : m_line->cursorPosition();
        return {start, int(m_line->selectedText().size())};
    }
    if (m_text && m_text->isVisible()) {
        const QTextCursor cursor = m_text->textCursor();
        return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
    }
    return {std::max(0, selectionStart()), int(selectedText().size())};
}

void DetailsTextField::setSelectedRange(QPair<int, int> range)
{
    const int length = int(currentText().size());
    const int start = std::clamp(range.first, 0, length);
    const int end = std::clamp(start + std::max(0, range.second), start, length);
    if (m_line && m_line->isVisible()) {
        m_line->setSelection(start, end - start);
    } else if (m_text && m_text->isVisible()) {
        QTextCursor cursor = m_text->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        m_text->setTextCursor(cursor);
    }
}

void DetailsTextField::setFieldLook(bool fieldLook)
{
    if (fieldLook == m_fieldLook)
        return;
    m_fieldLook = fieldLook;
    // The text stands inside the frame as an entry field's does.
    const int inset = fieldLook ? detailsFieldInset(*this) : 0;
    setContentsMargins(inset, 0, inset, 0);
    if (m_line)
        m_line->setFrame(fieldLook);
    if (m_text)
        m_text->setFrameShape(fieldLook ? QFrame::StyledPanel : QFrame::NoFrame);
    update();
}

void DetailsTextField::paintEvent(QPaintEvent* event)
{
    if (m_fieldLook) {
        // Its own painter ends before the text's begins: a widget takes one painter at a time.
        QPainter painter(this);
        QStyleOptionFrame frame;
        frame.initFrom(this);
        frame.rect = rect();
        frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this);
        frame.midLineWidth = 0;
        frame.state |= QStyle::State_Sunken;
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &painter, this);
    }
    TSNTextField::paintEvent(event);
}

void DetailsTextField::focusInEvent(QFocusEvent* event)
{
    // The delegate hears first: a masked row shows its true value before the editor copies it.
    TSNTextField::focusInEvent(event);
    if (!isEditing())
        openEditor();
}

void DetailsTextField::resizeEvent(QResizeEvent* event)
{
    TSNTextField::resizeEvent(event);
    if (QWidget* open = editor())
        open->setGeometry(rect());
}

void DetailsTextField::openEditor()
{
    const QString text = stringValue();
    m_typed = false;
    m_settingText = true;
    QWidget* open = nullptr;
    if (m_multiLine) {
        if (!m_text) {
            m_text = new QPlainTextEdit(this);
            m_text->setFrameShape(m_fieldLook ? QFrame::StyledPanel : QFrame::NoFrame);
            m_text->setTabChangesFocus(true);
            m_text->installEventFilter(this);
            connect(m_text, &QPlainTextEdit::textChanged, this, &DetailsTextField::editorTextChanged);
        }
        m_text->setPlainText(text);
        m_text->moveCursor(QTextCursor::End);
        open = m_text;
    } else {
        if (!m_line) {
            m_line = new QLineEdit(this);
            m_line->setFrame(m_fieldLook);
            m_line->installEventFilter(this);
            connect(m_line, &QLineEdit::textChanged, this, &DetailsTextField::editorTextChanged);
            // Return lets go of the focus, which ends the editing; nothing else takes the focus.
            connect(m_line, &QLineEdit::returnPressed, m_line, [this] { m_line->clearFocus(); });
        }
        m_line->setText(text);
        m_line->end(false);
        open = m_line;
    }
    m_settingText = false;
    // While the editor is open it stands in the field's place in the tab chain.
    setFocusPolicy(Qt::NoFocus);
    QWidget::setTabOrder(this, open);
    open->setFont(font());
    open->setGeometry(rect());
    open->show();
    open->setFocus(Qt::OtherFocusReason);
}

void DetailsTextField::closeEditor()
{
    if (!isEditing() || m_closing)
        return;
    m_closing = true;
    const QString text = currentText();
    editor()->hide();
    setFocusPolicy(Qt::StrongFocus);
    m_closing = false;
    setStringValue(text);
    const bool typed = m_typed;
    m_typed = false;
    Q_EMIT editingEnded(typed);
}

void DetailsTextField::editorTextChanged()
{
    if (m_settingText)
        return;
    if (!m_typed) {
        m_typed = true;
        Q_EMIT editingBegan();
    }
    Q_EMIT textEdited(currentText());
}

bool DetailsTextField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editor() && event->type() == QEvent::KeyPress && moveFocusOnTab(*static_cast<QKeyEvent*>(event)))
        return true;
    if (watched == editor() && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Another window or a menu taking the keys for a moment leaves the editing open.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            closeEditor();
    }
    return TSNTextField::eventFilter(watched, event);
}

bool DetailsTextField::moveFocusOnTab(const QKeyEvent& key)
{
    const bool tab = key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab;
    if (!tab || (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const bool forward = key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier);
    // Tab in the editor goes on to the next field of the chain the rows were linked in, as a field editor's Tab
    // went to the next key view: the fields take the focus from clicks, so Qt's own Tab would pass them by.
    QWidget* open = editor();
    for (QWidget* next = forward ? nextInFocusChain() : previousInFocusChain(); next != nullptr && next != this;
         next = forward ? next->nextInFocusChain() : next->previousInFocusChain()) {
        if (next == open || isAncestorOf(next) || !next->isVisible() || !next->isEnabled())
            continue;
        const bool field = qobject_cast<DetailsTextField*>(next) != nullptr;
        if (field || (next->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
            next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}
