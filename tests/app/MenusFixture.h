#pragma once

#include "RecordCommandFakes.h"
#include "RecordViewsFixture.h"

#include "app/MenuItemTags.h"
#include "support/WidgetNamed.h"
#include "widgets/ApplicationActivity.h"
#include "widgets/MenuValidator.h"

#include <QAction>
#include <QListView>
#include <QMenu>

// A shown main window with its menus, the application active and the main window key, a fake qRF exchange and a
// fake older record editor.
class MenusFixture : public RecordViewsFixture {
public:
    void SetUp() override
    {
        RecordViewsFixture::SetUp();
        controller->createItemContextualMenu();
        controller->setIconToMenuItems();
        controller->setQRFPasteboardExchange(&exchange);
        controller->setOlderRecordEditor(&editor);
        controller->mainWindowKey = true;
        ApplicationActivity::setActiveForTesting(true);
    }
    void TearDown() override
    {
        ApplicationActivity::setActiveForTesting(std::nullopt);
        controller->setQRFPasteboardExchange(nullptr);
        controller->setOlderRecordEditor(nullptr);
        RecordViewsFixture::TearDown();
    }

    // The contextual menu's item with the action.
    QAction& contextual(const QString& action)
    {
        for (QAction* item : controller->mItemContextualMenu()->actions()) {
            if (MenuValidator::action(*item) == action)
                return *item;
        }
        ADD_FAILURE() << "no item " << action.toStdString();
        return *controller->mItemContextualMenu()->actions().first();
    }
    QAction& tagged(int tag) { return *window->menuItemWithTag(tag); }
    // What a person sees: the item's state after the menus are validated, removed commands included.
    bool valid(const QString& action) { return enabled(contextual(action)); }
    bool enabled(QAction& item)
    {
        controller->menuValidator().validateAll();
        return item.isEnabled();
    }

    void selectColumnRecord(const QString& title)
    {
        const TKIndexSet shown = *controller->recordBrowser().itemsForDiscriptionTable(false);
        const int row = int(shown.indeces().indexOf(itemIndexOf(title)));
        select(*widgetNamed<QListView>(window, "mColumnViewDescriptionTable"),
            {controller->recordListModel()->index(row)});
    }
    void selectListRows(const QList<int>& rows)
    {
        showList();
        QList<QModelIndex> indexes;
        for (const int row : rows)
            indexes << widgetNamed<TKTableView>(window, "mListViewTypesTable")->model()->index(row, 0);
        select(*widgetNamed<TKTableView>(window, "mListViewTypesTable"), indexes);
    }

    QString titleAt(std::uint32_t item)
    {
        return facade().mItems().value(int(item)).toMap().value(fieldKey(0)).toString();
    }
    QStringList allTitles()
    {
        QStringList titles;
        for (const QVariant& record : facade().mItems())
            titles << record.toMap().value(fieldKey(0)).toString();
        return titles;
    }

    FakeQRFExchange exchange;
    FakeOlderEditor editor;
    using ControllerFixture::center;
    using ControllerFixture::facade;
    using ControllerFixture::itemIndexOf;
    using ControllerFixture::pasteboard;
};
