#include "editors/EditorScreenSupport.h"

#include "facade/StoredItemKeys.h"
#include "platform/AlertPresenter.h"
#include "platform/SystemDefaults.h"
#include "widgets/TSNButton.h"
#include "widgets/TSNButtonCell.h"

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
