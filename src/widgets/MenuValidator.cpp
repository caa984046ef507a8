#include "widgets/MenuValidator.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>

namespace {

const char* const kActionProperty = "menuAction";
const char* const kTagProperty = "tag";
const char* const kRemovedProperty = "menuActionRemoved";

} // namespace

MenuValidator::MenuValidator(Validate validate, QObject* parent)
    : QObject(parent)
    , m_validate(std::move(validate))
{
    // The shortcut map asks the focus widget for a ShortcutOverride before it looks up a shortcut; validating then
    // lets a disabled item's shortcut find nothing.
    QCoreApplication::instance()->installEventFilter(this);
}

MenuValidator::~MenuValidator()
{
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(this);
}

void MenuValidator::setAction(QAction& item, const QString& action)
{
    item.setProperty(kActionProperty, action);
}

QString MenuValidator::action(const QAction& item)
{
    return item.property(kActionProperty).toString();
}

void MenuValidator::setActionRemoved(QAction& item, bool removed)
{
    item.setProperty(kRemovedProperty, removed);
}

bool MenuValidator::isActionRemoved(const QAction& item)
{
    return action(item).isEmpty() || item.property(kRemovedProperty).toBool();
}

void MenuValidator::setTag(QAction& item, int tag)
{
    item.setProperty(kTagProperty, tag);
}

int MenuValidator::tag(const QAction& item)
{
    return item.property(kTagProperty).toInt();
}

void MenuValidator::watchMenu(QMenu& menu)
{
    m_menus.append(&menu);
    connect(&menu, &QMenu::aboutToShow, this, [this, target = QPointer<QMenu>(&menu)] {
        if (target)
            validateMenu(*target);
    });
}

bool MenuValidator::isValid(QAction& item) const
{
    if (isActionRemoved(item))
        return false;
    return !m_validate || m_validate(item);
}

void MenuValidator::validateMenu(QMenu& menu)
{
    for (QMenu* submenu : menu.findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        validateMenu(*submenu);
    for (QAction* item : menu.actions()) {
        // An item that opens a submenu has no command of its own.
        if (item->isSeparator() || (action(*item).isEmpty() && !item->property(kRemovedProperty).toBool()))
            continue;
        item->setEnabled(isValid(*item));
    }
}

void MenuValidator::validateAll()
{
    // A validation may reach code that asks again (a query that refreshes a list).
    if (m_validating)
        return;
    m_validating = true;
    m_menus.removeAll(nullptr);
    for (const QPointer<QMenu>& menu : m_menus)
        validateMenu(*menu);
    m_validating = false;
}

bool MenuValidator::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers().testFlag(Qt::ControlModifier) && !m_validating)
            validateAll();
    }
    return QObject::eventFilter(watched, event);
}
