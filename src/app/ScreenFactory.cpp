#include "app/ScreenFactory.h"

#include <QLabel>
#include <QVBoxLayout>

void ScreenFactory::install(Screen screen, Creator creator, Callbacks callbacks)
{
    Entry& e = entry(screen);
    if (e.standIn && e.widget)
        e.widget->deleteLater();
    e = Entry{std::move(creator), std::move(callbacks), nullptr, false};
}

bool ScreenFactory::isInstalled(Screen screen) const
{
    return bool(entry(screen).creator);
}

bool ScreenFactory::exists(Screen screen) const
{
    return !entry(screen).widget.isNull();
}

QWidget* ScreenFactory::screen(Screen screen) const
{
    return entry(screen).widget.data();
}

QWidget& ScreenFactory::screenForShowing(Screen screen, const QString& title, bool* made)
{
    Entry& e = entry(screen);
    const bool making = e.widget.isNull();
    if (made != nullptr)
        *made = making;
    if (making) {
        QWidget* widget = e.creator ? e.creator() : nullptr;
        // A creator that makes nothing leaves the row's empty page, as before it was installed.
        e.standIn = widget == nullptr;
        e.widget = widget != nullptr ? widget : makeStandInPage(title);
    } else if (!e.standIn && e.callbacks.refresh) {
        e.callbacks.refresh(*e.widget);
    }
    return *e.widget;
}

QWidget* ScreenFactory::installedScreen(Screen screen) const
{
    const Entry& e = entry(screen);
    return e.standIn ? nullptr : e.widget.data();
}

void ScreenFactory::hideFontPanel()
{
    const Callbacks& callbacks = entry(Screen::Settings).callbacks;
    if (QWidget* settings = installedScreen(Screen::Settings); settings != nullptr && callbacks.hideFontPanel)
        callbacks.hideFontPanel(*settings);
}

void ScreenFactory::selectSettingsAtIndex(int index)
{
    const Callbacks& callbacks = entry(Screen::Settings).callbacks;
    if (QWidget* settings = installedScreen(Screen::Settings); settings != nullptr && callbacks.selectSettingsAtIndex)
        callbacks.selectSettingsAtIndex(*settings, index);
}

void ScreenFactory::showSyncSettings()
{
    const Callbacks& callbacks = entry(Screen::Settings).callbacks;
    if (QWidget* settings = installedScreen(Screen::Settings); settings != nullptr && callbacks.showSyncSettings)
        callbacks.showSyncSettings(*settings);
}

QWidget* ScreenFactory::makeStandInPage(const QString& title)
{
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("standInScreen"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 20, 24, 20);
    auto* label = new QLabel(title);
    label->setObjectName(QStringLiteral("standInScreenTitle"));
    QFont font = label->font();
    font.setPixelSize(20);
    label->setFont(font);
    layout->addWidget(label);
    layout->addStretch(1);
    return page;
}
