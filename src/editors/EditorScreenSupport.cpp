#include "editors/EditorScreenSupport.h"

#include "facade/StoredItemKeys.h"
#include "platform/AlertPresenter.h"
#include "platform/SystemDefaults.h"
#include "widgets/TSNButton.h"
#include "widgets/TSNButtonCell.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include <memory>

EditorBarFrames editorBarFrames(bool adding, int barWidth, int deleteX, int deleteWidth)
{
    EditorBarFrames frames;
    frames.deleteX = deleteX;
    frames.deleteWidth = deleteWidth;
    if (adding) {
        const int half = barWidth / 2;
        frames.deleteVisible = false;
        frames.cancelX = deleteX;
        frames.cancelWidth = half;
        frames.saveX = half - 2;
        frames.saveWidth = half;
    } else {
        frames.cancelX = deleteWidth - 2;
        frames.cancelWidth = deleteWidth;
        frames.saveX = 2 * deleteWidth - 2;
        frames.saveWidth = deleteWidth;
    }
    return frames;
}

void configureEditorBarButton(TSNButton& button)
{
    auto cell = std::make_unique<TSNButtonCell>();
    cell->setBackgroundColor(QColor(239, 239, 239));
    cell->setHighligtedBackgroundColor(QColor(197, 222, 244));
    button.setCell(std::move(cell));
    button.setFontName(QStringLiteral("opensans-light-webfont"));
    button.setFontSize(14);
    button.configureUI();
}

namespace {

TSNButton* makeBarButton(const QString& title, const char* name, QWidget* bar)
{
    auto* button = new TSNButton(title, bar);
    button->setObjectName(QString::fromLatin1(name));
    configureEditorBarButton(*button);
    return button;
}

} // namespace

EditorButtonBar::EditorButtonBar(QWidget* parent)
    : QWidget(parent)
    , m_deleteButton(makeBarButton(tr("Delete"), "deleteButton", this))
    , m_cancelButton(makeBarButton(tr("Cancel"), "cancelButton", this))
    , m_saveButton(makeBarButton(tr("Save"), "saveButton", this))
{
    setObjectName(QStringLiteral("bottomView"));
    setFixedHeight(kHeight);
    placeButtons();
}

void EditorButtonBar::setAdding(bool adding)
{
    m_adding = adding;
    placeButtons();
}

void EditorButtonBar::setButtonsEnabled(bool enabled)
{
    for (TSNButton* button : {m_deleteButton, m_cancelButton, m_saveButton})
        button->setEnabled(enabled);
}

void EditorButtonBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeButtons();
}

void EditorButtonBar::placeButtons()
{
    // Three buttons at one width, each overlapping the one before by two, fill the bar without passing its right edge
    // (a 300-wide bar: 100 each, Save ending at 298).
    const int deleteWidth = (width() + 2) / 3;
    const EditorBarFrames frames = editorBarFrames(m_adding, width(), 0, deleteWidth);
    m_deleteButton->setVisible(frames.deleteVisible);
    m_deleteButton->setGeometry(frames.deleteX, 0, frames.deleteWidth, height());
    m_cancelButton->setGeometry(frames.cancelX, 0, frames.cancelWidth, height());
    m_saveButton->setGeometry(frames.saveX, 0, frames.saveWidth, height());
}

EditorSearchRow makeEditorSearchRow(QWidget* parent)
{
    EditorSearchRow row;
    row.field = new QLineEdit(parent);
    row.field->setObjectName(QStringLiteral("searchField"));
    row.field->setPlaceholderText(QWidget::tr("Search"));
    row.clearButton = new QToolButton(parent);
    row.clearButton->setObjectName(QStringLiteral("searchCancelButton"));
    row.clearButton->setText(QStringLiteral("\u2715"));
    row.clearButton->setAutoRaise(true);
    row.clearButton->hide();
    row.layout = new QHBoxLayout;
    row.layout->addWidget(row.field, 1);
    row.layout->addWidget(row.clearButton);
    return row;
}

void showEditorAlert(const QString& message)
{
    TKRunAlertPanel(kEditorAlertTitle, message, QStringLiteral("OK"));
}

bool confirmEditorDeletion(const QString& question)
{
    return TKRunAlertPanel(kEditorAlertTitle, question, QStringLiteral("No"), QStringLiteral("Yes"))
        == kAlertAlternateReturn;
}

std::optional<qsizetype> entryIndexForListRow(qint64 row, qsizetype entryCount)
{
    if (row < 1 || row > entryCount)
        return std::nullopt;
    return qsizetype(row - 1);
}

void forgetDeletedRecentChoice(const QString& preferenceKey, const QString& deletedUID)
{
    if (!deletedUID.isEmpty() && SystemDefaults::stringForKey(preferenceKey) == deletedUID)
        (void)SystemDefaults::setValue(preferenceKey, kUnfiledUIDText);
}
