#include "widgets/ModalSession.h"

#include "platform/Scheduler.h"
#include "widgets/ReadingOrder.h"
#include "widgets/WindowPlacement.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <vector>

namespace {

class Session : public QObject {
public:
    explicit Session(QWidget& window)
        : m_window(&window)
    {
    }

    void end(int code)
    {
        if (m_ended)
            return;
        m_ended = true;
        m_code = code;
        m_loop.exit(code);
    }

    int exec()
    {
        if (m_ended)
            return m_code;
        m_loop.exec(QEventLoop::DialogExec);
        return m_code;
    }

    QWidget* window() const { return m_window; }
    bool ended() const { return m_ended; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Close)
            end(ModalSession::kModalResponseAbort);
        return false;
    }

private:
    QPointer<QWidget> m_window;
    QEventLoop m_loop;
    bool m_ended = false;
    int m_code = ModalSession::kModalResponseAbort;
};

std::vector<Session*>& sessions()
{
    static std::vector<Session*> stack;
    return stack;
}

// A window run over a window that stays on top (a floating panel) would open behind it and block it unseen: for
// the session it belongs to that window and stays on top as well, so it opens above it.
class KeptAboveOwner {
public:
    KeptAboveOwner(QWidget& window, QWidget* owner)
        : m_window(&window)
    {
        if (owner == nullptr || !window.isWindow() || !owner->windowFlags().testFlag(Qt::WindowStaysOnTopHint)
            || window.windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return;
        m_raised = true;
        window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        (void)window.winId(); // the native window, to name its owner
        (void)owner->winId();
        if (window.windowHandle() != nullptr)
            window.windowHandle()->setTransientParent(owner->windowHandle());
    }
    ~KeptAboveOwner()
    {
        if (!m_raised || m_window == nullptr)
            return;
        if (m_window->windowHandle() != nullptr)
            m_window->windowHandle()->setTransientParent(nullptr);
        m_window->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    }
    KeptAboveOwner(const KeptAboveOwner&) = delete;
    KeptAboveOwner& operator=(const KeptAboveOwner&) = delete;

private:
    QPointer<QWidget> m_window;
    bool m_raised = false;
};

void endInnermost(int code)
{
    if (!sessions().empty())
        sessions().back()->end(code);
}

} // namespace

namespace ModalSession {

int run(QWidget& window)
{
    Session session(window);
    QMetaObject::Connection finished;
    if (auto* dialog = qobject_cast<QDialog*>(&window))
        finished = QObject::connect(dialog, &QDialog::finished, &session, [&session](int result) {
            session.end(result == QDialog::Accepted ? kModalResponseStop : kModalResponseAbort);
        });
    window.installEventFilter(&session);

    // Placed before it joins the stack, so that the session it runs inside is its owner.
    WindowPlacement::centreOverOwner(window);
    const KeptAboveOwner above(window, WindowPlacement::owningWindow(window));
    sessions().push_back(&session);
    Scheduler::instance().modalSessionBegan();
    // A sheet asks to block only its own window; everything else blocks the whole application.
    if (window.windowModality() == Qt::NonModal)
        window.setWindowModality(Qt::ApplicationModal);
    window.show();
    // Laid out now: Tab follows what the window shows, and the keyboard starts in its first field unless the
    // window chose one.
    ReadingOrder::orderTabStops(window);
    if (window.focusWidget() == nullptr) {
        const QList<QWidget*> stops = ReadingOrder::tabStops(window);
        if (!stops.isEmpty())
            stops.first()->setFocus(Qt::TabFocusReason);
    }
    window.raise();
    window.activateWindow();

    const int code = session.exec();

    window.removeEventFilter(&session);
    QObject::disconnect(finished);
    window.hide();
    sessions().pop_back();
    Scheduler::instance().modalSessionEnded();
    return code;
}

void stopModal()
{
    endInnermost(kModalResponseStop);
}

void abortModal()
{
    endInnermost(kModalResponseAbort);
}

void stopModalWithCode(int code)
{
    endInnermost(code);
}

int depth()
{
    return static_cast<int>(sessions().size());
}

QWidget* innermostWindow()
{
    return sessions().empty() ? nullptr : sessions().back()->window();
}

bool innermostHasEnded()
{
    return !sessions().empty() && sessions().back()->ended();
}

} // namespace ModalSession
