#include "editors/TSNDetailsNoteCellView.h"

#include "editors/DetailsRowSupport.h"
#include "editors/DetailsTextField.h"

#include <QLabel>

namespace {

constexpr int kNoteMargin = 10;
constexpr int kNoteCaptionHeight = 18;
constexpr int kNoteRowHeight = 140;
constexpr int kNoteCaptionPixels = 12;
constexpr int kNotesPixels = 14;

} // namespace

TSNDetailsNoteCellView::TSNDetailsNoteCellView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("notesCellView"));
    m_caption = new QLabel(tr("Notes"), this);
    m_caption->setObjectName(QStringLiteral("textField"));
    m_caption->setStyleSheet(QStringLiteral("color: grey;"));
    DetailsRowSupport::setPixelSize(m_caption, kNoteCaptionPixels);

    m_notesField = new DetailsTextField(this);
    m_notesField->setObjectName(QStringLiteral("notesTextField"));
    m_notesField->setMultiLine(true);
    m_notesField->setWordWrap(true);
    m_notesField->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_notesField->setMyDelegate(this);
    DetailsRowSupport::setPixelSize(m_notesField, kNotesPixels);

    m_placeholder = new QLabel(tr("Add notes here"), this);
    m_placeholder->setObjectName(QStringLiteral("placeholderTextField"));
    m_placeholder->setStyleSheet(QStringLiteral("color: darkgrey;"));
    // Clicks on it reach the notes beneath.
    m_placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_placeholder->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    DetailsRowSupport::setPixelSize(m_placeholder, kNotesPixels);

    connect(m_notesField, &DetailsTextField::textEdited, this, [this](const QString& text) {
        m_placeholder->setHidden(!text.isEmpty());
        if (m_delegate)
            m_delegate->detailsNoteCellViewDidChangeValue(this, QStringLiteral("VALUE"));
    });
    // Editing ends with the notes shown as the mode says: links again outside edit mode.
    connect(m_notesField, &DetailsTextField::editingEnded, this, [this] { setContentString(getValue()); });

    resize(480, kNoteRowHeight);
    setMinimumHeight(kNoteRowHeight);
    fontSetUp();
    DetailsRowSupport::observeFontChanges(this, [this] { fontSetUp(); });
}

void TSNDetailsNoteCellView::setIsInEditMode(bool editMode)
{
    m_isInEditMode = editMode;
    m_notesField->setFieldLook(editMode);
}

void TSNDetailsNoteCellView::setContentString(const QString& text)
{
    m_placeholder->setHidden(!text.isEmpty());
    if (m_isInEditMode)
        m_notesField->showText(text);
    else
        m_notesField->showText(text, true, true);
}

QString TSNDetailsNoteCellView::getValue() const
{
    return m_notesField->currentText();
}

void TSNDetailsNoteCellView::fontSetUp()
{
    DetailsRowSupport::applyAppFontFamily({m_notesField, m_placeholder, m_caption});
    if (QWidget* editor = m_notesField->editor())
        editor->setFont(m_notesField->font());
}

void TSNDetailsNoteCellView::textFieldDidReceiveFocus(TSNTextField* field)
{
    if (m_delegate)
        m_delegate->detailsNoteCellViewDidFocus(
            this, field == m_notesField ? QStringLiteral("VALUE") : QStringLiteral("LABEL"));
}

void TSNDetailsNoteCellView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutRow();
}

void TSNDetailsNoteCellView::layoutRow()
{
    const int innerWidth = std::max(0, width() - 2 * kNoteMargin);
    m_caption->setGeometry(kNoteMargin, 4, innerWidth, kNoteCaptionHeight);
    const QRect notes(
        kNoteMargin, 4 + kNoteCaptionHeight + 4, innerWidth, std::max(0, height() - kNoteCaptionHeight - 16));
    m_notesField->setGeometry(notes);
    m_placeholder->setGeometry(notes.adjusted(4, 0, 0, 0).intersected(notes));
    m_placeholder->raise();
}
