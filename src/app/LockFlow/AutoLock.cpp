// Auto-lock: the unlocked application locks once the user's minutes have passed without the person's input to any of
// its windows. The time of the last input is kept as it comes (an event filter on the application) and compared when
// the scheduled check comes due, so input costs no rescheduling.
#include "app/LockFlow.h"

#include "app/LockFlowHost.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "lock/LockPanel.h"
#include "model/DebugLogWriter.h"
#include "platform/MainThread.h"
#include "platform/Scheduler.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace {

constexpr std::int64_t kAutoLockMsPerMinute = 60 * 1000;
// More menus than are ever open one inside another.
constexpr int kAutoLockMostPopups = 16;

// Whether the event is the person's: a key, or a press of a button, the wheel, a touch or a pen.
bool isKeyInput(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::ShortcutOverride;
}

bool isPointerInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return true;
    default:
        return false;
    }
}

bool isPressInto(QObject* watched, QEvent::Type type, const QWidget* window)
{
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
        return false;
    const auto* widget = qobject_cast<QWidget*>(watched);
    return widget != nullptr && window != nullptr && widget->window() == window;
}

} // namespace

std::int64_t LockFlow::autoLockLimitMs()
{
    TessarinDataBaseWrapper& wrapper = facade();
    FacadeResult code = FacadeResult::Success;
    if (!wrapper.isPasswordEnableForUser(wrapper.getDefaultUser(), &code))
        return 0;
    std::int32_t minutes = 0;
    if (!wrapper.autoLockEnabledWithInactiveTime(&minutes, &code) || minutes <= 0)
        return 0;
    return std::int64_t{minutes} * kAutoLockMsPerMinute;
}

void LockFlow::invalidateAutoLockTask()
{
    m_host.debugLog().writeObject(QStringLiteral("invalidateAutoLockTask"));
    disarmAutoLock();
}

void LockFlow::disarmAutoLock()
{
    m_autoLockLimitMs = 0;
    if (m_newAutoBlock != 0)
        Scheduler::instance().cancel(std::exchange(m_newAutoBlock, 0));
}

bool LockFlow::hasPendingAutoLock() const
{
    return m_newAutoBlock != 0 && Scheduler::instance().isPending(m_newAutoBlock);
}

void LockFlow::addUpdatedAutoLockDetails()
{
    m_host.noteStep(QStringLiteral("addUpdatedAutoLockDetails"));
    invalidateAutoLockTask();
    m_host.debugLog().writeObject(QStringLiteral("addUpdatedAutoLockDetails"));
    armAutoLock(true);
}

void LockFlow::restartAutoLockWait()
{
    m_dropTypingRun = false;
    armAutoLock(true);
}

void LockFlow::followAutoLockSetting()
{
    // While locked (or before the first unlock) the unlock arms it.
    if (m_host.shouldLockInfoDisplay() || !m_session.isUnlocked())
        return;
    armAutoLock(false);
}

void LockFlow::armAutoLock(bool restart)
{
    Scheduler& scheduler = Scheduler::instance();
    const bool running = m_autoLockLimitMs > 0;
    if (m_newAutoBlock != 0)
        scheduler.cancel(std::exchange(m_newAutoBlock, 0));
    m_autoLockLimitMs = autoLockLimitMs();
    if (m_autoLockLimitMs <= 0)
        return;
    if (restart || !running)
        m_quietSinceMs = scheduler.nowMs();
    scheduleAutoLockCheck(std::max<std::int64_t>(autoLockMsLeft(), 0));
}

std::int64_t LockFlow::autoLockMsLeft() const
{
    return m_quietSinceMs + m_autoLockLimitMs - Scheduler::instance().nowMs();
}

void LockFlow::scheduleAutoLockCheck(std::int64_t afterMs)
{
    // Also while a modal window is up: the lock must not wait for the person to close it.
    m_newAutoBlock = Scheduler::instance().callAfter(
        afterMs, [this] { autoLockDue(); }, Scheduler::Mode::Modal);
}

void LockFlow::autoLockDue()
{
    m_newAutoBlock = 0;
    if (m_autoLockLimitMs <= 0)
        return;
    const std::int64_t left = autoLockMsLeft();
    if (left > 0) {
        // Input came meanwhile: the wait goes on from it.
        scheduleAutoLockCheck(left);
        return;
    }
    (void)lockForAutoLock();
}

bool LockFlow::lockForAutoLock()
{
    if (m_autoLockQueued)
        return true;
    disarmAutoLock();
    // A panel that covers the records (a password panel of the cloud account) is up: the wait starts again.
    if (m_host.shouldLockInfoDisplay()) {
        armAutoLock(true);
        return false;
    }
    m_host.debugLog().writeObject(QStringLiteral("in newAutoBlock displayLockPanel"));
    m_autoLockQueued = true;
    m_dropTypingRun = true;
    m_lockPanelShownMs.reset();
    // Shown once the event loop turns, not from inside the scheduler's round or an event's delivery.
    const QPointer<LockFlow> self(this);
    onMain([self] {
        if (!self)
            return;
        self->m_autoLockQueued = false;
        // Covered meanwhile by a password panel of the cloud account: the wait starts again.
        if (self->m_host.shouldLockInfoDisplay()) {
            self->armAutoLock(true);
            return;
        }
        // An open menu goes: hidden with the windows, it would come back after the unlock without its owner's
        // keyboard.
        for (int menus = 0; menus < kAutoLockMostPopups; ++menus) {
            QWidget* popup = QApplication::activePopupWidget();
            if (popup == nullptr)
                break;
            popup->close();
        }
        self->displayLockPanel();
    });
    return true;
}

bool LockFlow::lockPanelSeenBeforeTyping() const
{
    return m_lockPanelShownMs.has_value() && m_typingRunStartMs - *m_lockPanelShownMs >= kLockPanelSeenMs;
}

bool LockFlow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Show && m_dropTypingRun && watched == m_lockPanelWindow)
        m_lockPanelShownMs = Scheduler::instance().nowMs();
    const bool key = isKeyInput(type);
    if (!key && !isPointerInput(type))
        return QObject::eventFilter(watched, event);
    const std::int64_t now = Scheduler::instance().nowMs();
    if (key) {
        if (now - m_lastKeyMs >= kTypingPauseMs)
            m_typingRunStartMs = now;
        m_lastKeyMs = now;
    }
    // Between the auto-lock's decision and its panel nothing reaches the windows it is about to hide.
    bool drop = m_autoLockQueued;
    // After an auto-lock, keys reach the lock panel once the person could have seen it: typing that began before it
    // had been in sight long enough was meant for another window. A click into the panel shows it was seen.
    if (!drop && m_dropTypingRun) {
        if (key)
            drop = !lockPanelSeenBeforeTyping();
        if (!drop && (key || isPressInto(watched, type, m_lockPanelWindow)))
            m_dropTypingRun = false;
    }
    if (!drop && m_autoLockLimitMs > 0) {
        // The wait passed while no timer could fire (the machine slept): the lock is due, and this input is not the
        // person's consent to go on unlocked.
        if (now - m_quietSinceMs >= m_autoLockLimitMs)
            drop = lockForAutoLock();
        else
            m_quietSinceMs = now;
    }
    // A dropped key runs no shortcut either.
    if (drop && type == QEvent::ShortcutOverride)
        event->accept();
    return drop;
}
