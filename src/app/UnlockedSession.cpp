#include "app/UnlockedSession.h"

#include "facade/TessarinDataBaseWrapper.h"

#include <utility>

UnlockedSession::UnlockedSession()
    : m_replaced(TessarinDataBaseWrapper::installSessionPassword(this))
{
}

UnlockedSession::~UnlockedSession()
{
    // Gives the slot back only while it is still ours; a later owner stays installed.
    SessionPassword* installed = TessarinDataBaseWrapper::installSessionPassword(m_replaced);
    if (installed != this)
        TessarinDataBaseWrapper::installSessionPassword(installed);
    clear();
}

void UnlockedSession::unlock(const QString& user, const QString& password)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_user = user;
    m_password.assign(password);
}

void UnlockedSession::setPassword(const QString& password)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_password.assign(password);
}

void UnlockedSession::clear()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_user.clear();
    m_password.clear();
    m_asideUser.clear();
    m_aside.clear();
}

void UnlockedSession::setAside()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_asideUser = m_user;
    m_aside = std::move(m_password);
}

void UnlockedSession::restoreAside()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    // Nothing set aside (no password before the change) brings back nothing: the change's password goes too.
    m_user = std::exchange(m_asideUser, QString());
    m_password = std::move(m_aside);
}

void UnlockedSession::dropAside()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_asideUser.clear();
    m_aside.clear();
}

bool UnlockedSession::isUnlocked() const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_password.isHeld();
}

QString UnlockedSession::user() const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_user;
}

QString UnlockedSession::mPassword() const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_password.copy();
}

std::optional<QString> UnlockedSession::sessionPassword() const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_password.isHeld() ? std::optional<QString>(m_password.copy()) : std::nullopt;
}

int UnlockedSession::wipes() const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_password.wipes() + m_aside.wipes();
}
