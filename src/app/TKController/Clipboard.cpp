// The clipboard watch: our own copies (put there by a command, or copied by one of our text fields while the
// application is active) are cleared a chosen number of minutes later, when the settings ask for it; the Clear
// Clipboard command and the quit clear them at once. Only our copy is ever cleared, told by its text (a keyed hash),
// never another program's, and never records that were cut and not yet pasted.
#include "app/TKController.h"

#include "model/SettingsKeys.h"
#include "model/TKUserDefaults.h"
#include "platform/Scheduler.h"
#include "widgets/ApplicationActivity.h"
#include "widgets/MenuValidator.h"
#include "widgets/Pasteboard.h"

#include <algorithm>

namespace {

// A week in minutes: longer settings come from a damaged preference file.
constexpr qlonglong kLongestClearingMinutes = 7 * 24 * 60;

} // namespace

void TKController::checkClipBoard()
{
    Pasteboard& pasteboard = Pasteboard::generalPasteboard();
    const std::int32_t count = pasteboard.changeCount();
    if (count <= m_lastPasteBoardChangeCount)
        return;
    // Each change is looked at once: text another program copied while we were in the background never becomes
    // ours when the application is active again.
    m_lastPasteBoardChangeCount = count;
    // Text that is not our own copy but arrived while the application is active was copied by one of our text
    // fields.
    if (!pasteboard.holdsOwnString() && ApplicationActivity::isActive() && pasteboard.hasString()
        && !pasteboard.string().isEmpty())
        pasteboard.adoptString();
    if (pasteboard.holdsClearableOwnString()) {
        installClearClipBoardTimer(false);
        if (m_menuValidator != nullptr)
            m_menuValidator->validateAll();
        return;
    }
    // Another program's copy, an image, our own clearing, or records cut and not yet pasted: nothing to clear.
    Scheduler::instance().cancel(m_clearClipBoardTimer);
    m_clearClipBoardTimer = 0;
}

void TKController::installClearClipBoardTimer(bool)
{
    const TKUserDefaults& defaults = store();
    const QVariant clear = defaults.objectForKey(SettingsKeys::kClearClipBoard);
    const QVariant minutes = defaults.objectForKey(SettingsKeys::kClearClipBoardTime);
    const QVariant afterTime = defaults.objectForKey(SettingsKeys::kClearClipBoardAfterTime);
    if (!clear.isValid() || clear.toInt() == 0 || !minutes.isValid()
        || (!afterTime.isValid() && !defaults.objectForKey(SettingsKeys::kClearClipBoardAtExit).isValid()))
        return;
    Scheduler& scheduler = Scheduler::instance();
    scheduler.cancel(m_clearClipBoardTimer);
    m_clearClipBoardTimer = 0;
    if (afterTime.toInt() != 1)
        return;
    const qlonglong delay = std::clamp(minutes.toLongLong(), 0LL, kLongestClearingMinutes) * 60 * 1000;
    // Modal mode: a copied password must not stay on the clipboard while a panel (the lock panel) is up.
    m_clearClipBoardTimer = scheduler.callAfter(
        delay, [this] { clearClipBoard(); }, Scheduler::Mode::Modal);
}

void TKController::clearClipBoard()
{
    noteStep(QStringLiteral("clearClipBoard"));
    Pasteboard& pasteboard = Pasteboard::generalPasteboard();
    // Only our own copy is cleared: another program's text or image stays, and so do records cut and not pasted.
    if (pasteboard.holdsClearableOwnString()) {
        pasteboard.claim();
        pasteboard.setString(QString(""));
    }
    Scheduler::instance().cancel(m_clearClipBoardTimer);
    m_clearClipBoardTimer = 0;
}

bool TKController::hasPendingClipboardClearing() const
{
    return m_clearClipBoardTimer != 0 && Scheduler::instance().isPending(m_clearClipBoardTimer);
}
