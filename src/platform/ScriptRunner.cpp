#include "platform/ScriptRunner.h"

#include "portable/DebugLogSink.h"

#include <QProcess>

#include <atomic>
#include <thread>

namespace {

std::atomic<bool> g_scriptingInProgress{false};

constexpr int kBrowserQueryTimeoutMs = 3000;
constexpr qint64 kBrowserNameLimit = 256;

} // namespace

ScriptRunner::ScriptRunner(Opener opener, Notifier notifier)
    : m_opener(std::move(opener))
    , m_notifier(std::move(notifier))
{
}

bool ScriptRunner::scriptingInProgress()
{
    return g_scriptingInProgress.load();
}

bool ScriptRunner::isOpenableAddress(const QUrl& address)
{
    const QString scheme = address.scheme().toLower();
    return address.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !address.host().isEmpty();
}

ScriptRunner::Outcome ScriptRunner::run(const QString& script, const QUrl& address)
{
    bool expected = false;
    if (!g_scriptingInProgress.compare_exchange_strong(expected, true))
        return Outcome::Dropped;
    return performAndRelease(script, address);
}

bool ScriptRunner::start(const QString& script, const QUrl& address)
{
    // Taken here rather than on the new thread, so that a second command right after the first is surely dropped.
    bool expected = false;
    if (!g_scriptingInProgress.compare_exchange_strong(expected, true))
        return false;
    std::thread([runner = *this, script, address]() { runner.performAndRelease(script, address); }).detach();
    return true;
}

ScriptRunner::Outcome ScriptRunner::performAndRelease(const QString& script, const QUrl& address) const
{
    Q_UNUSED(script); // no script host here; only the address is used
    Outcome outcome = Outcome::AddressRefused;
    if (!isOpenableAddress(address)) {
        WriteDebugLog("Browser filling: the record's address is not an http or https address; nothing opened");
        if (m_notifier)
            m_notifier(kAddressRefusedMessage);
    } else if (m_opener && m_opener(address)) {
        outcome = Outcome::Opened;
        if (m_notifier)
            m_notifier(kNotAvailableMessage);
    } else {
        outcome = Outcome::OpenFailed;
        WriteDebugLog("Browser filling: the desktop could not open the record's address");
    }
    g_scriptingInProgress.store(false);
    return outcome;
}

QString ScriptRunner::defaultBrowserDesktopName()
{
    QProcess query;
    query.start(QStringLiteral("xdg-settings"), {QStringLiteral("get"), QStringLiteral("default-web-browser")});
    if (!query.waitForFinished(kBrowserQueryTimeoutMs)) {
        query.kill();
        query.waitForFinished(kBrowserQueryTimeoutMs);
        return {};
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return {};
    return QString::fromUtf8(query.read(kBrowserNameLimit)).trimmed();
}
