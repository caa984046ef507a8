#include "platform/ApplicationRegistry.h"

#include "support/DesktopEntryTree.h"
#include "support/FakeApplicationRegistry.h"
#include "support/TempHomeFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <optional>

namespace {

// A file name that a shell would split, expand and run.
const QString kHostileName = QStringLiteral("a \"b\" $(touch x);c.txt");

// --- The command line of an "Exec=" value.

struct CommandLineCase {
    const char* name;
    const char* exec;
    std::optional<QStringList> command; // with "FILE" standing for the file
};

class ExecCommandLineTest : public ::testing::TestWithParam<CommandLineCase> { };

TEST_P(ExecCommandLineTest, SplitsByTheQuotingRulesAndPutsTheFileInOneArgument)
{
    const CommandLineCase& row = GetParam();
    for (const QString& file : {QStringLiteral("/tmp/plain.txt"), QStringLiteral("/tmp/") + kHostileName,
             QStringLiteral("/tmp/line\nbreak %f.txt")}) {
        std::optional<QStringList> expected = row.command;
        if (expected) {
            for (QString& argument : *expected)
                argument.replace(QStringLiteral("FILE"), file);
        }
        EXPECT_EQ(ApplicationRegistry::commandLine(QString::fromUtf8(row.exec), file), expected)
            << "file " << file.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Exec, ExecCommandLineTest,
    ::testing::Values(CommandLineCase{"file_code", "editor %f", QStringList{"editor", "FILE"}},
        CommandLineCase{"files_code", "editor %F", QStringList{"editor", "FILE"}},
        CommandLineCase{"url_codes", "viewer --new %u", QStringList{"viewer", "--new", "FILE"}},
        CommandLineCase{"urls_code", "viewer %U", QStringList{"viewer", "FILE"}},
        CommandLineCase{"code_inside_an_argument", "editor --file=%f", QStringList{"editor", "--file=FILE"}},
        CommandLineCase{"other_codes_dropped", "editor %i %c %k --x %f", QStringList{"editor", "--x", "FILE"}},
        CommandLineCase{"no_code_appends_the_file", "editor -n", QStringList{"editor", "-n", "FILE"}},
        CommandLineCase{"quoted_program", "\"/opt/my app/run\" %f", QStringList{"/opt/my app/run", "FILE"}},
        CommandLineCase{"escapes_in_quotes", "run \"a \\\"q\\\" \\$HOME \\\\ \\`x\\`\" %f",
            QStringList{"run", "a \"q\" $HOME \\ `x`", "FILE"}},
        CommandLineCase{"code_in_quotes_literal", "run \"%f\"", QStringList{"run", "%f", "FILE"}},
        CommandLineCase{"percent_sign", "run 100%% %f", QStringList{"run", "100%", "FILE"}},
        CommandLineCase{"extra_blanks", "  run   %f  ", QStringList{"run", "FILE"}},
        CommandLineCase{"unterminated_quote", "run \"abc %f", std::nullopt}, CommandLineCase{"empty", "", std::nullopt},
        CommandLineCase{"only_a_code", "%f", std::nullopt},
        CommandLineCase{"program_from_a_code", "%i %f", std::nullopt}),
    [](const ::testing::TestParamInfo<CommandLineCase>& testCase) { return std::string(testCase.param.name); });

// --- The desktop's applications.

class ApplicationRegistryTest : public TempHomeFixture {
protected:
    void SetUp() override
    {
        TempHomeFixture::SetUp();
        tree.emplace(homePath(QStringLiteral("root")));
        file = homePath(QStringLiteral("notes.txt"));
        DesktopEntryTree::write(file, QStringLiteral("hello\n"));
    }
    void TearDown() override
    {
        tree.reset();
        TempHomeFixture::TearDown();
    }

    static QStringList namesOf(const QList<ApplicationRegistry::Application>& applications)
    {
        QStringList names;
        for (const ApplicationRegistry::Application& application : applications)
            names.append(application.name);
        return names;
    }

    QString defaultName() const
    {
        const auto found = registry.defaultApplicationForFile(file);
        return found ? found->name : QString();
    }

    std::optional<DesktopEntryTree> tree;
    ApplicationRegistry registry;
    QString file;
};

TEST_F(ApplicationRegistryTest, ListsTheEntriesNamingTheTypeOrOneItDerivesFromAndSkipsHiddenAndMissingPrograms)
{
    tree->addApplication(QStringLiteral("alpha.desktop"), QStringLiteral("Alpha"), QStringLiteral("alpha %f"),
        {QStringLiteral("text/plain")});
    tree->addApplication(QStringLiteral("beta.desktop"), QStringLiteral("Beta"), QStringLiteral("beta %U"),
        {QStringLiteral("image/png"), QStringLiteral("text/plain")}, {}, tree->systemDataFolder());
    tree->addApplication(QStringLiteral("hidden.desktop"), QStringLiteral("Hidden"), QStringLiteral("hidden %f"),
        {QStringLiteral("text/plain")}, QStringLiteral("Hidden=true\n"));
    tree->addApplication(QStringLiteral("gone.desktop"), QStringLiteral("Gone"), QStringLiteral("gone %f"),
        {QStringLiteral("text/plain")}, QStringLiteral("TryExec=/nonexistent/gone\n"));
    tree->addApplication(QStringLiteral("shell.desktop"), QStringLiteral("Shell"), QStringLiteral("sh %f"),
        {QStringLiteral("text/plain")}, QStringLiteral("TryExec=sh\n"));
    tree->addApplication(QStringLiteral("images.desktop"), QStringLiteral("Images"), QStringLiteral("img %f"),
        {QStringLiteral("image/png")});

    EXPECT_EQ(namesOf(registry.applicationsForFile(file)),
        (QStringList{QStringLiteral("Alpha"), QStringLiteral("Shell"), QStringLiteral("Beta")}));

    // C source derives from plain text: it finds the same applications.
    const QString source = homePath(QStringLiteral("main.c"));
    DesktopEntryTree::write(source, QStringLiteral("int main(void) { return 0; }\n"));
    EXPECT_EQ(namesOf(registry.applicationsForFile(source)),
        (QStringList{QStringLiteral("Alpha"), QStringLiteral("Shell"), QStringLiteral("Beta")}));

    const auto alpha = registry.applicationsForFile(file).first();
    EXPECT_EQ(
        alpha.desktopFilePath, DesktopEntryTree::userDataFolder() + QStringLiteral("/applications/alpha.desktop"));
    EXPECT_EQ(alpha.desktopId, QStringLiteral("alpha.desktop"));
}

TEST_F(ApplicationRegistryTest, TheUsersEntryStandsForTheSystemsOfTheSameIdAndCanHideIt)
{
    tree->addApplication(QStringLiteral("beta.desktop"), QStringLiteral("Beta"), QStringLiteral("beta %f"),
        {QStringLiteral("text/plain")}, {}, tree->systemDataFolder());
    tree->addApplication(QStringLiteral("kde/viewer.desktop"), QStringLiteral("Viewer"), QStringLiteral("v %f"),
        {QStringLiteral("text/plain")}, {}, tree->systemDataFolder());
    EXPECT_EQ(namesOf(registry.applicationsForFile(file)), (QStringList{"Beta", "Viewer"}));
    EXPECT_EQ(registry.applicationsForFile(file).last().desktopId, QStringLiteral("kde-viewer.desktop"));

    tree->addApplication(QStringLiteral("beta.desktop"), QStringLiteral("Beta"), QStringLiteral("beta %f"),
        {QStringLiteral("text/plain")}, QStringLiteral("Hidden=true\n"));
    EXPECT_EQ(namesOf(registry.applicationsForFile(file)), (QStringList{"Viewer"}));
}

TEST_F(ApplicationRegistryTest, TheDefaultComesFromTheFirstMimeappsListNamingAnInstalledEntry)
{
    EXPECT_EQ(registry.defaultApplicationForFile(file), std::nullopt);

    tree->addApplication(QStringLiteral("alpha.desktop"), QStringLiteral("Alpha"), QStringLiteral("alpha %f"),
        {QStringLiteral("text/plain")});
    tree->addApplication(QStringLiteral("beta.desktop"), QStringLiteral("Beta"), QStringLiteral("beta %f"),
        {QStringLiteral("text/plain")});
    // None named: the first that can open it.
    EXPECT_EQ(defaultName(), QStringLiteral("Alpha"));

    tree->setSystemDefault(QStringLiteral("text/plain"), QStringLiteral("beta.desktop"));
    EXPECT_EQ(defaultName(), QStringLiteral("Beta"));

    // The user's list comes first; an id that is not installed is passed over.
    tree->setUserDefault(QStringLiteral("text/plain"), QStringLiteral("missing.desktop;alpha.desktop"));
    EXPECT_EQ(defaultName(), QStringLiteral("Alpha"));
}

// --- Launching.

TEST_F(ApplicationRegistryTest, LaunchStartsTheEntrysProgramWithTheFileAsOneArgument)
{
    FakeApplicationRegistry recording;
    const QString desktop = tree->addApplication(QStringLiteral("alpha.desktop"), QStringLiteral("Alpha"),
        QStringLiteral("\"/opt/alpha\\sbin/run\" --open %f"), {QStringLiteral("text/plain")});
    const QString hostile = homePath(kHostileName);

    ASSERT_TRUE(ApplicationRegistry::shared().launch(desktop, hostile));
    ASSERT_EQ(recording.launches.size(), 1);
    // "\s" in the file is the escape of a blank, undone before the command line is split.
    EXPECT_EQ(recording.launches.first().program, QStringLiteral("/opt/alpha bin/run"));
    EXPECT_EQ(recording.launches.first().arguments, (QStringList{QStringLiteral("--open"), hostile}));

    EXPECT_FALSE(ApplicationRegistry::shared().launch(homePath(QStringLiteral("no.desktop")), hostile));
    EXPECT_EQ(recording.launches.size(), 1);
}

class RealLaunchTest : public ApplicationRegistryTest, public ::testing::WithParamInterface<const char*> { };

TEST_P(RealLaunchTest, TheStartedApplicationReceivesTheFileNameUnchangedAndNoShellRuns)
{
    const QString folder = homePath(QStringLiteral("launch"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = QDir(folder).filePath(QString::fromUtf8(GetParam()));
    DesktopEntryTree::write(target, QStringLiteral("content"));
    const QString output = homePath(QStringLiteral("argv.out"));
    const QString desktop = tree->addApplication(QStringLiteral("writer.desktop"), QStringLiteral("Writer"),
        QStringLiteral("\"%1\" \"%2\" %f").arg(QStringLiteral(TD_ARGV_WRITER), output), {QStringLiteral("text/plain")});

    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder));
    const bool launched = registry.launch(desktop, target);
    QDir::setCurrent(before);
    ASSERT_TRUE(launched);

    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(output) && waited.elapsed() < 20000)
        QThread::msleep(20);
    QFile written(output);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << "the helper never wrote its arguments";
    const QList<QByteArray> arguments = written.readAll().split('\0');
    // Each argument ends with a NUL, so the split leaves an empty tail.
    ASSERT_EQ(arguments.size(), 2);
    EXPECT_EQ(QFile::decodeName(arguments.first()), target);
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("x"))));
    EXPECT_FALSE(QFile::exists(QDir(before).filePath(QStringLiteral("x"))));
}

INSTANTIATE_TEST_SUITE_P(Names, RealLaunchTest,
    ::testing::Values("a \"b\" $(touch x);c.txt", "line\nbreak `touch x`.txt", "-n 'q' %f.txt"),
    [](const ::testing::TestParamInfo<const char*>& testCase) {
        return std::string("name_") + std::to_string(testCase.index);
    });

} // namespace
