#include "app/RecordEditorWindowHooks.h"

#include "app/LaterCommands.h"
#include "app/PrintService.h"
#include "app/TKController.h"
#include "editors/RecordPrint.h"
#include "editors/TKDetailsWindowController.h"
#include "facade/StoredItemKeys.h"
#include "lock/TKPasswordWindowController.h"

#include <QPrinter>

TKDetailsWindowController& RecordEditorWindowHooks::LazyWindow::get()
{
    if (m_window == nullptr)
        m_window = &m_maker();
    return *m_window;
}

// --- The older-editor interface ---

std::optional<OlderRecordEditor::Edited> RecordEditorWindowHooks::OlderEditor::orderFrontDetailsWindowWithInfo(
    const QVariantMap& record, int operation)
{
    int code = operation;
    std::optional<QVariantMap> edited = m_window.get().orderFrontDetailsWindowWithInfo(record, &code);
    if (!edited)
        return std::nullopt;
    return Edited{code, std::move(*edited)};
}

std::optional<QVariantMap> RecordEditorWindowHooks::OlderEditor::runCustomSettingsPanelForWindow(
    QWidget* window, const QVariantMap& info)
{
    const TKDetailsWindowController::CustomSettingsResult result = m_window.get().runCustomSettingsPanelForWindow(
        window, info.isEmpty() ? std::nullopt : std::optional<QVariantMap>(info));
    if (!result.changed)
        return std::nullopt;
    return result.definitions;
}

void RecordEditorWindowHooks::OlderEditor::setCustomizing(bool customizing)
{
    m_window.get().setCustomizing(customizing);
}

void RecordEditorWindowHooks::OlderEditor::setShouldHideControls(bool hide)
{
    m_window.get().setShouldHideControls(hide);
}

void RecordEditorWindowHooks::OlderEditor::setResetInfo(const QVariantMap& info)
{
    m_window.get().setResetInfo(info);
}

// --- The details pane ---

DetailsRecordEditor::Outcome RecordEditorWindowHooks::PaneEditor::orderFrontDetailsWindowWithInfo(
    const QVariantMap& record, int operation)
{
    Outcome outcome;
    outcome.result = operation;
    outcome.record = m_window.get().orderFrontDetailsWindowWithInfo(record, &outcome.result);
    return outcome;
}

// --- The host ---

void RecordEditorWindowHooks::Host::webLogin(const WebLogin& login)
{
    const QVariantMap record{{fieldKey(1), login.login}, {fieldKey(2), login.password}, {fieldKey(3), login.address}};
    m_controller.runBrowserFill(record, login.autoSubmit);
}

void RecordEditorWindowHooks::Host::printRecord(const QVariantMap& record, QWidget* window)
{
    // The card is painted straight onto the printer: no copy of the record is written anywhere first.
    PrintService::sharedService().print(
        window, [record](QPrinter& printer) { return RecordPrint::printRecord(printer, record); }, {});
}

void RecordEditorWindowHooks::Host::recordDuplicated(const QVariantMap& record)
{
    m_controller.recordEditorDuplicated(record);
}

QString RecordEditorWindowHooks::Host::generatePassword(QWidget* window)
{
    return TKPasswordWindowController::sharedPasswordController().displayPasswordGenerationPanel(window);
}

void RecordEditorWindowHooks::Host::quitApp()
{
    m_controller.quitApp();
}

// --- Installation ---

RecordEditorWindowHooks::RecordEditorWindowHooks(LazyWindow::Maker window, TKController& controller)
    : m_window(std::move(window))
    , m_olderEditor(m_window)
    , m_paneEditor(m_window)
    , m_host(controller)
{
    LaterCommands::olderRecordEditor().install(&m_olderEditor);
    DetailsRecordEditor::slot().install(&m_paneEditor);
    DetailsWindowHost::slot().install(&m_host);
}

namespace {

template <typename Interface> void uninstallIfOurs(HookSlot<Interface>& slot, Interface* ours)
{
    if (slot.get() == ours)
        slot.install(nullptr);
}

} // namespace

RecordEditorWindowHooks::~RecordEditorWindowHooks()
{
    uninstallIfOurs<OlderRecordEditor>(LaterCommands::olderRecordEditor(), &m_olderEditor);
    uninstallIfOurs<DetailsRecordEditor>(DetailsRecordEditor::slot(), &m_paneEditor);
    uninstallIfOurs<DetailsWindowHost>(DetailsWindowHost::slot(), &m_host);
}
