#include "app/TKController.h"

#include "app/RecordBrowser/FilterBar.h"

#include "app/MainWindow.h"
#include "lock/OptionsWindowHost.h"
#include "lock/TKOptionsWindowController.h"
#include "widgets/TSNTableHeaderView.h"

#include <QComboBox>

#include <map>
#include <memory>

namespace {

// Answers the options window for the controller that installed it.
class ControllerOptionsHost : public OptionsWindowHost {
public:
    explicit ControllerOptionsHost(const TKController& controller)
        : m_controller(controller)
    {
    }
    QString selectedListTypeName() override { return m_controller.selectedListTypeName(); }

private:
    const TKController& m_controller;
};

// Each living controller's host; a host leaves the slots before it goes (removeOptionsWindow).
std::map<const TKController*, std::unique_ptr<ControllerOptionsHost>>& hosts()
{
    static std::map<const TKController*, std::unique_ptr<ControllerOptionsHost>> made;
    return made;
}

} // namespace

void TKController::installOptionsWindow()
{
    auto& host = hosts()[this];
    host = std::make_unique<ControllerOptionsHost>(*this);
    OptionsWindowHooks::host().install(host.get());
    TSNTableHeaderView::optionsPanel().install(&TKOptionsWindowController::tableHeaderOpener());
}

void TKController::removeOptionsWindow()
{
    const auto mine = hosts().find(this);
    if (mine == hosts().end())
        return;
    if (OptionsWindowHooks::host().get() == mine->second.get()) {
        OptionsWindowHooks::host().install(nullptr);
        TSNTableHeaderView::optionsPanel().install(nullptr);
    }
    hosts().erase(mine);
}

QString TKController::selectedListTypeName() const
{
    // Item 0 of the pop-up is "All Types".
    const FilterBar* bar = m_browser->filterBar();
    constexpr FilterBar::Popup popup = FilterBar::Popup::ToolbarTypes;
    if (bar == nullptr || bar->popupEntry(popup) <= 0)
        return QString();
    return bar->popupEntryText(popup, bar->popupEntry(popup));
}
