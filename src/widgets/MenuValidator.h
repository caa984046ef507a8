#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMenu;

// Keeps menu items enabled exactly when their command may run. Each item names its command (its action name); an
// item whose action is removed is off whatever the validation answers, so a command that is not there yet, or one
// that does not apply now, can never be chosen. The items of the watched menus are validated when a menu is about
// to show, when asked (selection or clipboard changes) and before a Ctrl shortcut is looked up, so a shortcut never
// fires a command that is off. Main thread only.
class MenuValidator : public QObject {
    Q_OBJECT

public:
    // Answers whether the item's command may run now; asked only for items with an action.
    using Validate = std::function<bool(QAction& item)>;

    explicit MenuValidator(Validate validate, QObject* parent = nullptr);
    ~MenuValidator() override;

    // The command an item sends. An item whose action is removed is always off; it keeps its name, so what the
    // command would answer can still be asked. An item without a command (one that opens a submenu) is left alone.
    static void setAction(QAction& item, const QString& action);
    static QString action(const QAction& item);
    static void setActionRemoved(QAction& item, bool removed);
    static bool isActionRemoved(const QAction& item);
    // The item's tag (0 without one).
    static void setTag(QAction& item, int tag);
    static int tag(const QAction& item);

    // Validates the menu's items (and its submenus') whenever it is about to show.
    void watchMenu(QMenu& menu);
    // What the item's state should be now.
    bool isValid(QAction& item) const;
    void validateMenu(QMenu& menu);
    // Every watched menu.
    void validateAll();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Validate m_validate;
    QList<QPointer<QMenu>> m_menus;
    bool m_validating = false;
};
