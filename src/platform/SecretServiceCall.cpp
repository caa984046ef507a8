#include "platform/SecretServiceCall.h"

#include "platform/SecretStore.h"

#include <algorithm>
#include <atomic>

namespace {

// What one asynchronous call hands back. When the waiter gave up on it, the callback (if it ever runs) frees it.
struct SecretServicePending {
    GAsyncResult* result = nullptr;
    bool abandoned = false;
};

void secretServiceCallFinished(GObject*, GAsyncResult* result, gpointer data)
{
    auto* pending = static_cast<SecretServicePending*>(data);
    if (pending->abandoned) {
        delete pending;
        return;
    }
    pending->result = G_ASYNC_RESULT(g_object_ref(result));
}

gboolean secretServiceCallRaise(gpointer flag)
{
    *static_cast<bool*>(flag) = true;
    return G_SOURCE_REMOVE;
}

GSource* secretServiceCallTimer(GMainContext* context, std::chrono::milliseconds after, bool* raised)
{
    GSource* source = g_timeout_source_new(guint(std::max<std::chrono::milliseconds::rep>(after.count(), 0)));
    g_source_set_callback(source, secretServiceCallRaise, raised, nullptr);
    g_source_attach(source, context);
    return source;
}

void secretServiceCallDrop(GSource* source)
{
    g_source_destroy(source);
    g_source_unref(source);
}

// A cancelled D-Bus call ends at once; this only bounds a service that does not even take the cancellation.
constexpr std::chrono::milliseconds kSecretServiceCancelGrace{2000};

std::atomic<qint64> gSecretServiceLimitForTesting{-1};

} // namespace

SecretServiceCall::SecretServiceCall(std::chrono::milliseconds limit)
    : m_context(g_main_context_new())
    , m_cancellable(g_cancellable_new())
    , m_limit(nullptr)
{
    // libsecret delivers its results to the thread's default context at the time of the call: ours.
    g_main_context_push_thread_default(m_context);
    m_limit = secretServiceCallTimer(m_context, limit, &m_timedOut);
}

SecretServiceCall::~SecretServiceCall()
{
    secretServiceCallDrop(m_limit);
    // What libsecret handed to this context on the way (the objects' own start-up replies) is let through, so it is
    // freed with the context.
    for (int turn = 0; turn < 1000 && g_main_context_iteration(m_context, FALSE); ++turn) { }
    g_main_context_pop_thread_default(m_context);
    g_object_unref(m_cancellable);
    g_main_context_unref(m_context);
}

SecretServiceCall::Result SecretServiceCall::await(const Start& start)
{
    if (m_timedOut)
        return {};
    auto* pending = new SecretServicePending;
    start(m_cancellable, secretServiceCallFinished, pending);
    while (!pending->result && !m_timedOut)
        g_main_context_iteration(m_context, TRUE);
    if (!pending->result) {
        g_cancellable_cancel(m_cancellable);
        bool graceOver = false;
        GSource* grace = secretServiceCallTimer(m_context, kSecretServiceCancelGrace, &graceOver);
        while (!pending->result && !graceOver)
            g_main_context_iteration(m_context, TRUE);
        secretServiceCallDrop(grace);
        if (!pending->result) {
            pending->abandoned = true;
            return {};
        }
        // It ended cancelled (or just then): too late either way.
        g_object_unref(pending->result);
        delete pending;
        return {};
    }
    Result result(pending->result);
    delete pending;
    return result;
}

QString SecretServiceCall::timeoutReason()
{
    return QStringLiteral("the secret service did not answer in time");
}

namespace SecretServiceParts {

Ref<SecretService> openService(SecretServiceCall& call, SecretServiceFlags flags, QString* reason)
{
    const SecretServiceCall::Result opened =
        call.await([flags](GCancellable* cancellable, GAsyncReadyCallback done, gpointer data) {
            secret_service_open(SECRET_TYPE_SERVICE, nullptr, flags, cancellable, done, data);
        });
    if (!opened) {
        refuse(reason, SecretServiceCall::timeoutReason());
        return {};
    }
    GError* error = nullptr;
    Ref<SecretService> service(secret_service_open_finish(opened.get(), &error));
    if (takeError(error, reason))
        return {};
    if (!service)
        refuse(reason, QStringLiteral("the secret service could not be reached"));
    return service;
}

bool takeError(GError* error, QString* reason)
{
    if (!error)
        return false;
    if (reason)
        *reason = QString::fromUtf8(error->message);
    g_error_free(error);
    return true;
}

bool refuse(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
    return false;
}

} // namespace SecretServiceParts

namespace SecretStores {

void setCallLimitForTesting(std::optional<std::chrono::milliseconds> limit)
{
    gSecretServiceLimitForTesting.store(limit ? limit->count() : -1);
}

std::chrono::milliseconds callLimit()
{
    const qint64 forTesting = gSecretServiceLimitForTesting.load();
    return forTesting >= 0 ? std::chrono::milliseconds(forTesting) : kCallLimit;
}

std::chrono::milliseconds readAllLimit()
{
    const qint64 forTesting = gSecretServiceLimitForTesting.load();
    return forTesting >= 0 ? std::chrono::milliseconds(forTesting) : kReadAllLimit;
}

} // namespace SecretStores
