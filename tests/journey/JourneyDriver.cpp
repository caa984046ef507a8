#include "JourneyDriver.h"

#include "app/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace Journey {

namespace {

// A step that finds nothing to act on for this long has lost its way; a whole journey takes a few seconds. On a
// loaded machine the cloud passes a step waits for (several uploads, each with its archives) can take half a minute.
constexpr qint64 kStepLimitMs = 60000;
constexpr int kTurnMs = 20;

std::vector<Step>& pendingSteps()
{
    static std::vector<Step> steps;
    return steps;
}

QString windowList()
{
    QStringList shown;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        shown << QStringLiteral("%1(%2)").arg(window->metaObject()->className(), window->objectName());
        if (auto* box = qobject_cast<QMessageBox*>(window))
            shown << QStringLiteral("saying \"%1\"").arg(box->text());
        else if (window->objectName() == QLatin1String("alertPanel")) {
            for (const QLabel* label : window->findChildren<QLabel*>()) {
                if (!label->text().isEmpty())
                    shown << QStringLiteral("saying \"%1\"").arg(label->text());
            }
        }
    }
    const auto name = [](const QWidget* window) { return window ? window->objectName() : QStringLiteral("none"); };
    shown << QStringLiteral("- active: %1, modal: %2")
                 .arg(name(QApplication::activeWindow()), name(QApplication::activeModalWidget()));
    return shown.join(QLatin1Char(' '));
}

class Driver : public QObject {
public:
    explicit Driver(std::vector<Step> steps)
        : m_steps(std::move(steps))
    {
        connect(&m_turn, &QTimer::timeout, this, [this] { turn(); });
        m_turn.start(kTurnMs);
        m_stepTime.start();
    }

private:
    void turn()
    {
        noteAlert();
        if (m_next >= m_steps.size())
            return;
        const Step& step = m_steps[m_next];
        if (!step.ready()) {
            if (m_stepTime.elapsed() > kStepLimitMs) {
                report("STUCK " + step.name + " with " + windowList().toStdString());
                _exit(3);
            }
            return;
        }
        // Counted done before it acts, and acting outside this timer's call: a timer is not called again while its
        // call runs, so a modal session the act starts would otherwise leave the next steps untried.
        const std::size_t index = m_next++;
        m_stepTime.restart();
        report("STEP " + step.name);
        if (m_next == m_steps.size())
            report("JOURNEY DONE");
        QMetaObject::invokeMethod(
            this, [this, index] { m_steps[index].act(); }, Qt::QueuedConnection);
    }

    void noteAlert()
    {
        const QString message = shownAlertMessage();
        if (message != m_lastAlert && !message.isEmpty())
            report("ALERT " + message.simplified().toStdString());
        m_lastAlert = message;
    }

    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    QTimer m_turn;
    QElapsedTimer m_stepTime;
    QString m_lastAlert;
};

void startDriver()
{
    // Made once the application object is complete: the pre-routine runs inside its constructor.
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        auto* driver = new Driver(std::move(pendingSteps()));
        driver->setParent(QCoreApplication::instance());
    });
}

} // namespace

void installDriver(std::vector<Step> steps)
{
    pendingSteps() = std::move(steps);
    qAddPreRoutine(startDriver);
}

void report(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

QWidget* shownWindow(const QString& objectName)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->objectName() == objectName)
            return window;
    }
    return nullptr;
}

MainWindow* mainWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* main = qobject_cast<MainWindow*>(window))
            return main;
    }
    return nullptr;
}

void typeInto(QWidget* field, const QString& text)
{
    field->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

void pressReturn(QWidget* widget)
{
    QTest::keyClick(widget, Qt::Key_Return);
}

void click(QAbstractButton* button)
{
    // Near the left end: a check box or radio button answers only on its box and its text, not on the whole row.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(std::min(10, button->width() / 2), button->height() / 2));
}

QString shownAlertMessage()
{
    QWidget* alert = shownWindow(QStringLiteral("alertPanel"));
    auto* message = part<QLabel>(alert, QStringLiteral("messageLabel"));
    return message ? message->text() : QString();
}

} // namespace Journey
