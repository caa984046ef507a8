#include "StartRoad.h"

#include "BenchSupport.h"
#include "FacadeBenchSupport.h"
#include "app/ApplicationRun.h"
#include "app/MainWindow.h"
#include "app/StartupPreferenceKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "lock/LockPanel.h"
#include "model/TKUserDefaults.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <unistd.h>

namespace bench {

namespace {

const char* const kRoleVariable = "TD_BENCH_START_ROLE";
const char* const kDatabaseVariable = "TD_BENCH_START_DATABASE";
const char* const kRemindersVariable = "TD_BENCH_START_REMINDERS";
const char* const kRecordsVariable = "TD_BENCH_START_RECORDS";
const char* const kReportTag = "START ";
// The record a reminder still to come is set on.
const QString kReminderRecordID = QStringLiteral("42");

// This program again, with HOME at `home` and the role's variables; false when it does not end with status 0.
bool runRole(const std::string& home, const QProcessEnvironment& role, QByteArray* output)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), QString::fromStdString(home));
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "DBUS_SESSION_BUS_ADDRESS"})
        environment.remove(QString::fromLatin1(variable));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const QString& key : role.keys())
        environment.insert(key, role.value(key));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProgram(QCoreApplication::applicationFilePath());
    child.start();
    if (!child.waitForFinished(600000)) {
        child.kill();
        child.waitForFinished();
        std::fprintf(stderr, "start role did not end\n");
        return false;
    }
    *output = child.readAllStandardOutput();
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "start role failed:\n%s\n", child.readAllStandardError().constData());
        return false;
    }
    return true;
}

// --- The installing role ---

int install(int& argc, char** argv)
{
    QCoreApplication application(argc, argv);
    using namespace StartupKeys;
    TKUserDefaults& store = TKUserDefaults::standardUserDefaults();
    TessarinDataBaseWrapper& facade = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
    FacadeResult code = FacadeResult::Success;
    const QString user = facade.getDefaultUser();
    const QString path = facade.databaseFilePathForUser(user, &code);
    // As an earlier start left them: set up, no synchronisation, no tip.
    facade.createCloudSyncUserWithEmailId(user);
    store.setSyncValue(SyncMethod::kNone, kSyncMethod);
    store.setValue(true, kIsAppUpgraded);
    store.setValue(false, kApplicationFirstRun);
    store.setValue(true, kDatabaseUpdated);
    store.setValue(false, kShouldRunSetupWizard);
    store.setValue(false, kTipOfTheDay);
    if (!store.synchronize())
        return 1;
    QFile::remove(path);
    if (!QFile::copy(QFile::decodeName(qgetenv(kDatabaseVariable)), path))
        return 1;
    QFile::remove(facade.remindersPlistFilePath());
    if (qgetenv(kRemindersVariable) == "1") {
        facade.createRemindersPlistFile();
        facade.setValue(QDateTime::currentDateTimeUtc().addYears(5), kReminderRecordID);
        if (!facade.remindersDictionary().value_or(QVariantMap()).contains(kReminderRecordID))
            return 1;
    }
    std::fflush(nullptr);
    // Ends here: the facade's and the store's own ending would save over what was just put in place.
    _exit(0);
}

// --- The starting role ---

std::chrono::steady_clock::time_point startEntered;
int expectedRecords = 0;

// Types the password into the lock panel once it is in front and waits for no delay; notes the first paint of the
// list with every record on it, reports and ends the process.
class StartWatch : public QObject {
public:
    StartWatch()
    {
        qApp->installEventFilter(this);
        connect(&m_poll, &QTimer::timeout, this, [this] { lookForLockPanel(); });
        m_poll.start(1);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_list != nullptr && !m_painted && object == m_list->viewport()
            && m_list->model() != nullptr && m_list->model()->rowCount() == expectedRecords) {
            m_painted = true;
            // Once this paint is done.
            QTimer::singleShot(0, this, [this] { report(); });
        }
        return false;
    }

private:
    void lookForLockPanel()
    {
        auto* panel = qobject_cast<LockPanel*>(QApplication::activeModalWidget());
        if (panel == nullptr || !panel->isVisible() || panel->isWaiting())
            return;
        m_poll.stop();
        // Outside the timer's call, as a person's key press comes.
        QMetaObject::invokeMethod(
            this, [this, panel] { type(panel); }, Qt::QueuedConnection);
    }

    void type(LockPanel* panel)
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* main = qobject_cast<MainWindow*>(window))
                m_list = main->findChild<QListView*>(QStringLiteral("mColumnViewDescriptionTable"));
        }
        auto* field = panel->findChild<QLineEdit*>(QStringLiteral("mPasswordField"));
        if (field == nullptr || m_list == nullptr) {
            std::fprintf(stderr, "no password field or no list\n");
            _exit(2);
        }
        field->setFocus(Qt::OtherFocusReason);
        field->setText(QString::fromStdString(kBenchPassword));
        m_accepted = std::chrono::steady_clock::now();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(field, &release);
    }

    void report()
    {
        const auto now = std::chrono::steady_clock::now();
        const auto seconds = [now](std::chrono::steady_clock::time_point from) {
            return std::chrono::duration<double>(now - from).count();
        };
        std::printf("%s%.9f %.9f %.0f\n", kReportTag, seconds(startEntered), seconds(m_accepted), currentResident());
        std::fflush(nullptr);
        // The quit is not part of the start.
        _exit(0);
    }

    static double currentResident()
    {
        long pages = 0;
        long resident = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
                resident = 0;
            std::fclose(statm);
        }
        return double(resident) * double(sysconf(_SC_PAGESIZE));
    }

    QTimer m_poll;
    QListView* m_list = nullptr;
    bool m_painted = false;
    std::chrono::steady_clock::time_point m_accepted;
};

void installStartWatch()
{
    // Made once the application object is complete: the pre-routine runs inside its constructor.
    QTimer::singleShot(
        0, QCoreApplication::instance(), [] { (new StartWatch())->setParent(QCoreApplication::instance()); });
}

int start(char* program)
{
    expectedRecords = std::atoi(std::getenv(kRecordsVariable));
    qAddPreRoutine(installStartWatch);
    char* arguments[] = {program, nullptr};
    startEntered = std::chrono::steady_clock::now();
    return runApplication(1, arguments);
}

} // namespace

void makeStartInstallation(const std::string& folder, const std::string& databasePath, bool reminders)
{
    const std::string made = folder + "/.installed";
    if (std::filesystem::exists(made))
        return;
    std::filesystem::create_directories(folder);
    QProcessEnvironment role;
    role.insert(QString::fromLatin1(kRoleVariable), QStringLiteral("install"));
    role.insert(QString::fromLatin1(kDatabaseVariable), QString::fromStdString(databasePath));
    role.insert(QString::fromLatin1(kRemindersVariable), reminders ? QStringLiteral("1") : QStringLiteral("0"));
    QByteArray output;
    if (!runRole(folder, role, &output)) {
        std::fprintf(stderr, "could not make the installation in %s\n", folder.c_str());
        std::exit(1);
    }
    std::filesystem::create_directories(made);
}

StartFigures startApplication(const std::string& installation, int records)
{
    const std::string home = makeTemporaryFolder("start-home");
    std::filesystem::copy(installation, home,
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    QProcessEnvironment role;
    role.insert(QString::fromLatin1(kRoleVariable), QStringLiteral("start"));
    role.insert(QString::fromLatin1(kRecordsVariable), QString::number(records));
    QByteArray output;
    StartFigures figures;
    if (runRole(home, role, &output)) {
        for (const QByteArray& line : output.split('\n')) {
            if (!line.startsWith(kReportTag))
                continue;
            const QList<QByteArray> numbers = line.mid(int(std::strlen(kReportTag))).split(' ');
            if (numbers.size() != 3)
                continue;
            figures.startSeconds = numbers[0].toDouble();
            figures.acceptedSeconds = numbers[1].toDouble();
            figures.residentBytes = numbers[2].toDouble();
            figures.complete = true;
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return figures;
}

std::optional<int> runStartRole(int& argc, char** argv)
{
    const QByteArray role = qgetenv(kRoleVariable);
    if (role == "install")
        return install(argc, argv);
    if (role == "start")
        return start(argv[0]);
    return std::nullopt;
}

} // namespace bench
