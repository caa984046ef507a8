// The clipboard watch: text that reaches the clipboard while the application is active is cleared a chosen number
// of minutes later, when the settings ask for it; the Clear Clipboard command and the quit clear it at once.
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
    const Pasteboard& pasteboard = Pasteboard::generalPasteboard();
    const std::int32_t count = pasteboard.changeCount();
    if (count <= m_lastPasteBoardChangeCount)
        return;
    // No text at all (an image) counts as something to clear: the clearing itself leaves it alone.
    const bool emptyText = pasteboard.hasString() && pasteboard.string().isEmpty();
    if (ApplicationActivity::isActive() && !emptyText) {
        m_lastPasteBoardChangeCount = count;
        installClearClipBoardTimer(false);
        if (m_menuValidator != nullptr)
            m_menuValidator->validateAll();
        return;
    }
    // Another program's copy (or our own clearing): nothing of ours to clear. The same change is looked at again
    // on the next tick, so it is taken once the application is active again.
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
    // Only text is cleared; an image stays.
    if (pasteboard.hasString()) {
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
