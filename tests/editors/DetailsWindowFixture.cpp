#include "DetailsWindowFixture.h"

#include <QObject>

void DetailsWindowFixture::SetUp()
{
    TempHomeFixture::SetUp();
    m_savedLocale = QLocale();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_data = std::make_unique<GuiFixture>();
    m_window = std::make_unique<TKDetailsWindowController>(nullptr, &m_data->wrapper());
    m_window->setClock([] { return kNow; });
}

void DetailsWindowFixture::TearDown()
{
    m_window.reset();
    m_data.reset();
    QLocale::setDefault(m_savedLocale);
    TempHomeFixture::TearDown();
}

DetailsWindowFixture::Outcome DetailsWindowFixture::run(
    const QVariantMap& record, int code, std::deque<std::function<void()>> steps)
{
    const QMetaObject::Connection started =
        QObject::connect(m_window.get(), &TKDetailsWindowController::windowRunStarted, m_window.get(), [&] {
            if (steps.empty()) {
                ADD_FAILURE() << "the window came up with nothing left to do";
                m_window->doCancel();
                return;
            }
            const std::function<void()> step = steps.front();
            steps.pop_front();
            step();
        });
    Outcome outcome;
    outcome.code = code;
    outcome.record = m_window->orderFrontDetailsWindowWithInfo(record, &outcome.code);
    QObject::disconnect(started);
    EXPECT_TRUE(steps.empty()) << "steps left over";
    return outcome;
}

QStringList DetailsWindowFixture::alertMessages() const
{
    QStringList messages;
    for (const FakeAlertPresenter::Alert& alert : m_alerts.alerts())
        messages.append(alert.message);
    return messages;
}
