#include "platform/LoginItems.h"

#include "platform/AtomicFile.h"
#include "portable/DebugLogSink.h"
#include "support/TempHomeFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads an "Exec" value back the way a desktop does: string escapes first, then the quoted arguments, then "%%".
// Answers the arguments, or none with the reason when the value breaks a rule.
std::optional<QStringList> parseExec(const QString& value, QString* why)
{
    QString unescaped;
    for (qsizetype at = 0; at < value.size(); ++at) {
        if (value[at] != QLatin1Char('\\')) {
            unescaped += value[at];
            continue;
        }
        if (++at == value.size()) {
            *why = QStringLiteral("trailing backslash");
            return std::nullopt;
        }
        const QChar next = value[at];
        const QString escapes = QStringLiteral("s\\ntr");
        const QString meanings = QStringLiteral(" \\\n\t\r");
        const qsizetype which = escapes.indexOf(next);
        if (which < 0) {
            *why = QStringLiteral("unknown string escape \\") + next;
            return std::nullopt;
        }
        unescaped += meanings[which];
    }

    QStringList arguments;
    QString current;
    bool inQuotes = false;
    bool started = false;
    for (qsizetype at = 0; at < unescaped.size(); ++at) {
        const QChar character = unescaped[at];
        if (inQuotes) {
            if (character == QLatin1Char('"')) {
                inQuotes = false;
            } else if (character == QLatin1Char('\\')) {
                if (++at == unescaped.size() || !QStringLiteral("\"`$\\").contains(unescaped[at])) {
                    *why = QStringLiteral("bad escape inside quotes");
                    return std::nullopt;
                }
                current += unescaped[at];
            } else if (QStringLiteral("`$").contains(character)) {
                *why = QStringLiteral("unescaped reserved character inside quotes");
                return std::nullopt;
            } else {
                current += character;
            }
        } else if (character == QLatin1Char(' ')) {
            if (started)
                arguments << current;
            current.clear();
            started = false;
        } else if (character == QLatin1Char('"')) {
            inQuotes = started = true;
        } else {
            current += character;
            started = true;
        }
    }
    if (inQuotes) {
        *why = QStringLiteral("unterminated quote");
        return std::nullopt;
    }
    if (started)
        arguments << current;
    for (QString& argument : arguments) {
        QString plain;
        for (qsizetype at = 0; at < argument.size(); ++at) {
            if (argument[at] == QLatin1Char('%')) {
                if (at + 1 == argument.size() || argument[at + 1] != QLatin1Char('%')) {
                    *why = QStringLiteral("field code inside a quoted argument");
                    return std::nullopt;
                }
                ++at;
            }
            plain += argument[at];
        }
        argument = plain;
    }
    return arguments;
}

QString execLine(const QByteArray& entry)
{
    for (const QByteArray& line : entry.split('\n'))
        if (line.startsWith("Exec="))
            return QString::fromUtf8(line.mid(5));
    return {};
}

class LoginItemsTest : public TempHomeFixture {
protected:
    void TearDown() override
    {
        AtomicFile::setFaultInjectorForTesting({});
        SetDebugLogSink({});
        TempHomeFixture::TearDown();
    }

    static QString readEntry()
    {
        QFile file(LoginItems::entryPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Switches on the worker thread and answers the result handed to the main thread.
    static LoginItems::Result switchTo(bool flag, const QString& path)
    {
        std::optional<LoginItems::Result> answer;
        LoginItems::toLoginItems(flag, path, [&answer](const LoginItems::Result& result) { answer = result; });
        LoginItems::waitForPendingSwitches();
        for (int round = 0; round < 100 && !answer; ++round)
            QCoreApplication::processEvents();
        return answer.value_or(LoginItems::Result{false, false, QStringLiteral("no answer")});
    }
};

class LoginItemPathTest : public LoginItemsTest, public ::testing::WithParamInterface<const char*> { };

TEST_P(LoginItemPathTest, TheEntryIsValidAndRunsExactlyThatPath)
{
    const QString path = QString::fromUtf8(GetParam());
    const LoginItems::Result result = LoginItems::addLoginItem(path);
    ASSERT_TRUE(result.succeeded) << result.error.toStdString();
    EXPECT_TRUE(result.entryExists);
    EXPECT_EQ(LoginItems::entryPath(), homePath(".config/autostart/org.tessarin.TessarinDadi.desktop"));

    const QString entry = readEntry();
    EXPECT_TRUE(entry.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nType=Application\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nName=Tessarin Dadi\n")));
    QString why;
    const std::optional<QStringList> arguments = parseExec(execLine(entry.toUtf8()), &why);
    ASSERT_TRUE(arguments) << why.toStdString();
    EXPECT_EQ(*arguments, QStringList{path});

    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate is missing (scripts/setup installs it)";
    QProcess check;
    check.start(validator, {LoginItems::entryPath()});
    ASSERT_TRUE(check.waitForFinished(30000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString()
                                   << check.readAllStandardError().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Paths, LoginItemPathTest,
    ::testing::Values("/opt/td/tessarin-dadi", "/home/a b/td", "/x/\"q\"/td", "/x/$HOME/td", "/x/100%/td", "/x/b\\s/td",
        "/x/`id`/td", "/x/t\tab/td"),
    [](const ::testing::TestParamInfo<const char*>& testCase) { return "Path" + std::to_string(testCase.index); });

TEST_F(LoginItemsTest, OneBackslashBecomesFourAndPercentIsDoubled)
{
    EXPECT_EQ(LoginItems::execValueForPath(QStringLiteral("/x/b\\s/td")), QStringLiteral("\"/x/b\\\\\\\\s/td\""));
    EXPECT_EQ(LoginItems::execValueForPath(QStringLiteral("/x/100%/td")), QStringLiteral("\"/x/100%%/td\""));
}

TEST_F(LoginItemsTest, APathWithALineBreakOrNulWritesNothingAndLogsOneLine)
{
    std::vector<std::string> lines;
    SetDebugLogSink([&lines](std::string_view line) { lines.emplace_back(line); });
    for (const QString& path : {QStringLiteral("/x/new\nline/td"), QStringLiteral("/x/nul") + QChar(0) + "/td"}) {
        lines.clear();
        const LoginItems::Result result = LoginItems::addLoginItem(path);
        EXPECT_FALSE(result.succeeded);
        EXPECT_FALSE(result.entryExists);
        EXPECT_FALSE(QFileInfo::exists(LoginItems::entryPath()));
        EXPECT_FALSE(QFileInfo::exists(homePath(".config/autostart")));
        EXPECT_EQ(lines.size(), 1u);
    }
}

TEST_F(LoginItemsTest, SwitchingOffRemovesOurEntryAndLeavesOthers)
{
    const QString program = QCoreApplication::applicationFilePath();
    const QString other = homePath(".config/autostart/other-program.desktop");
    ASSERT_TRUE(QDir().mkpath(homePath(".config/autostart")));
    ASSERT_TRUE(AtomicFile::write(other, "[Desktop Entry]\nType=Application\nName=Other\nExec=other\n"));

    LoginItems::Result result = switchTo(true, program);
    EXPECT_TRUE(result.succeeded && result.entryExists);
    EXPECT_TRUE(LoginItems::isLoginItem());
    QString why;
    EXPECT_EQ(parseExec(execLine(readEntry().toUtf8()), &why), QStringList{program});

    result = switchTo(false, program);
    EXPECT_TRUE(result.succeeded);
    EXPECT_FALSE(result.entryExists);
    EXPECT_FALSE(LoginItems::isLoginItem());
    EXPECT_TRUE(QFileInfo::exists(other));
    // Removing again finds nothing to remove, which is no failure.
    EXPECT_TRUE(switchTo(false, program).succeeded);
}

TEST_F(LoginItemsTest, OnForAProgramThatIsNotThereRemovesTheEntry)
{
    ASSERT_TRUE(LoginItems::addLoginItem(QStringLiteral("/opt/td/tessarin-dadi")).succeeded);
    const LoginItems::Result result = switchTo(true, homePath("no-such-program"));
    EXPECT_TRUE(result.succeeded);
    EXPECT_FALSE(LoginItems::isLoginItem());
}

TEST_F(LoginItemsTest, AFailedWriteKeepsThePreviousStateAndSaysSo)
{
    AtomicFile::setFaultInjectorForTesting([](const QString& path) { return path == LoginItems::entryPath(); });
    const LoginItems::Result result = switchTo(true, QCoreApplication::applicationFilePath());
    EXPECT_FALSE(result.succeeded);
    EXPECT_FALSE(result.entryExists);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_FALSE(LoginItems::isLoginItem());
}

} // namespace
