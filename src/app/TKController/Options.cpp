// Option changes: after the settings are confirmed the record tables take the user's colour and font again, the list
// view shows the columns of its type in identifier order, and the clipboard clearing follows the new minutes.
#include "app/TKController.h"

#include "app/RecordBrowser/FilterBar.h"

#include "app/MainWindow.h"
#include "app/RecordBrowser/ListViewColumns.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/LocalizedNames.h"
#include "widgets/Pasteboard.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>
#include <cmath>

namespace {

const QString kAllTypes = QStringLiteral("All Types");
constexpr int kLeastRowHeight = 20;
constexpr qreal kWhiteFraction = 0.75;

} // namespace

QColor TKController::listColorForUserColor(const QColor& userColor)
{
    const auto blend = [](float component) { return float(component * (1 - kWhiteFraction) + kWhiteFraction); };
    return QColor::fromRgbF(blend(userColor.redF()), blend(userColor.greenF()), blend(userColor.blueF()));
}

int TKController::rowHeightForFont(const QFont& font)
{
    return std::max(kLeastRowHeight, int(std::ceil(QFontMetricsF(font).height())));
}

void TKController::optionsDidChange()
{
    noteStep(QStringLiteral("optionsDidChange"));
    // Auto-lock may have been switched or its minutes changed.
    m_lockFlow->followAutoLockSetting();
    if (m_mainWindow == nullptr)
        return;
    MainWindow& window = *m_mainWindow;
    FacadeResult code = FacadeResult::Success;
    // Without a current user the tables keep white.
    const QColor color = listColorForUserColor(facade().color(&code).value_or(QColor(Qt::white)));
    window.setRecordTablesColor(color);
    const bool listView = window.chosenView() == MainWindow::kListView;
    if (listView) {
        listViewColumnsVisiblityChanged();
        updateTableColumnsWithSelectedItem(QString());
    }
    for (QAbstractItemView* table : window.recordTables())
        updateFontForTable(*table);
    if (listView)
        rearrangeTableColumns();
    updateTables();
    initTableColumnSorting();
    // Only our own copy is cleared; another program's text is left alone.
    if (Pasteboard::generalPasteboard().holdsClearableOwnString())
        installClearClipBoardTimer(false);
}

void TKController::updateFontForTable(QAbstractItemView& table)
{
    FacadeResult code = FacadeResult::Success;
    const QFont font = facade().font(&code).value_or(QApplication::font());
    table.setFont(font);
    // The record list and the tree draw their rows at their painters' heights; tables take the line's.
    if (auto* grid = qobject_cast<QTableView*>(&table)) {
        const int height = rowHeightForFont(font);
        grid->verticalHeader()->setMinimumSectionSize(std::min(height, grid->verticalHeader()->minimumSectionSize()));
        grid->verticalHeader()->setDefaultSectionSize(height);
    }
}

QString TKController::listViewTypeName() const
{
    const int chosen = toolbarTypeEntry();
    if (chosen <= 0)
        return kAllTypes;
    return facade().typesForEditing(false).value(chosen - 1).toMap().value(kItemName).toString();
}

QString TKController::listViewColumnTitle(int column) const
{
    const int field = column - 2;
    const int chosen = toolbarTypeEntry();
    if (field >= 1 && field <= kFieldCount) {
        TessarinDataBaseWrapper& wrapper = facade();
        // The type chosen for the list's columns; with all types there, the one type the record filter lets through
        // (the rows are then all of that type), so the headings never say "Field 2" over a type's records.
        const QString uid = chosen >= 1
            ? wrapper.typesForEditing(false).value(chosen - 1).toMap().value(kItemUID).toString()
            : m_browser->filteredTypeID();
        QVariantMap type;
        if (!uid.isEmpty() && wrapper.propertiesForType(uid, &type) == FacadeResult::Success) {
            const QString label = type.value(fieldKey(field - 1)).toMap().value(kFieldName).toString();
            if (!label.isEmpty())
                return label;
        }
    }
    return LocalizedNames::fieldLabel(field);
}

void TKController::listViewColumnsVisiblityChanged()
{
    if (m_mainWindow == nullptr)
        return;
    FacadeResult code = FacadeResult::Success;
    const std::uint16_t mask = facade().showColumnsInListViewReturnCode(&code, listViewTypeName());
    const QList<ListViewColumns::MaskColumn>& columns = ListViewColumns::maskColumns();
    for (int i = 0; i < columns.size(); ++i)
        updateTableColumn(mask & columns.at(i).bit, ListViewColumns::identifier(columns.at(i).column), i);
    rearrangeTableColumns();
}

void TKController::updateTableColumn(std::uint16_t bit, const QString& identifier, int)
{
    m_mainWindow->showListColumn(identifier, bit != 0);
}

void TKController::rearrangeTableColumns()
{
    if (m_mainWindow == nullptr)
        return;
    // Hidden columns keep their places in front; the visible ones follow in identifier order.
    m_mainWindow->orderListColumns(
        [](const QString& a, const QString& b) { return ListViewColumns::columnCompare(a, b) < 0; });
}
