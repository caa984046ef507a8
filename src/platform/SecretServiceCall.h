#pragma once

#include <QString>

#include <gio/gio.h>
#include <libsecret/secret.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// One bounded conversation with the Secret Service. libsecret's blocking calls wait for as long as the service
// takes, and a locked keyring that shows a prompt nobody answers takes forever. So every call goes through here:
// libsecret's asynchronous form, on a main context of the conversation's own that only the calling thread turns
// (never the application's event loop), waited for until it finishes or the conversation's time is up. Then the
// call is cancelled (libsecret dismisses a prompt it showed) and every later step of the conversation fails at once.
class SecretServiceCall {
public:
    explicit SecretServiceCall(std::chrono::milliseconds limit);
    ~SecretServiceCall();
    SecretServiceCall(const SecretServiceCall&) = delete;
    SecretServiceCall& operator=(const SecretServiceCall&) = delete;

    struct ResultRelease {
        void operator()(GAsyncResult* result) const { g_object_unref(result); }
    };
    using Result = std::unique_ptr<GAsyncResult, ResultRelease>;
    // Starts one asynchronous call (handing it the cancellable, callback and data given) and waits for its result;
    // none when the time ran out, before or during the call.
    using Start = std::function<void(GCancellable*, GAsyncReadyCallback, gpointer)>;
    Result await(const Start& start);

    bool timedOut() const { return m_timedOut; }
    // The reason a conversation that ran out of time gives.
    static QString timeoutReason();

private:
    GMainContext* m_context;
    GCancellable* m_cancellable;
    GSource* m_limit;
    bool m_timedOut = false;
};

// What the Secret Service store and the read of every item share.
namespace SecretServiceParts {

// Owners of the GLib objects met on the way, released on every way out.
struct ObjectRelease {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T> using Ref = std::unique_ptr<T, ObjectRelease>;
struct ObjectListRelease {
    void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};
using ObjectList = std::unique_ptr<GList, ObjectListRelease>;

// A service object of the conversation's own (never libsecret's shared one, which would hold on to a context that
// goes with the conversation); none, with the reason, when the bus or the service cannot be reached in time.
Ref<SecretService> openService(SecretServiceCall& call, SecretServiceFlags flags, QString* reason);

// Takes a libsecret error's message as the reason (libsecret's messages name the failing step, never a secret) and
// frees the error. False when there was none.
bool takeError(GError* error, QString* reason);

// Sets the reason (when asked for) and answers false.
bool refuse(QString* reason, const QString& text);

} // namespace SecretServiceParts
