#include "model/TSNUID.h"

#include "portable/CTessarinDatabase.h"
#include "support/ChildProcess.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

const QRegularExpression kUIDText(QStringLiteral("^[0-9A-F]{16}$"));

TEST(TSNUID, UnfilledUIDIsAllZeros)
{
    EXPECT_EQ(TSNUID::giveMeUnfilledUID(), QStringLiteral("0000000000000000"));
}

TEST(TSNUID, UniqueUIDIsSixteenUpperCaseHexDigits)
{
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString uid = TSNUID::uniqueUID();
        EXPECT_TRUE(kUIDText.match(uid).hasMatch()) << uid.toStdString();
        seen.insert(uid);
    }
    EXPECT_EQ(seen.size(), 50);
}

TEST(TSNUID, NewUIDsAreWellFormedAndDoNotRepeat)
{
    QSet<QString> seen;
    for (int i = 0; i < 1000; ++i) {
        const QString uid = TSNUID::giveMeNewUID();
        ASSERT_TRUE(kUIDText.match(uid).hasMatch()) << uid.toStdString();
        seen.insert(uid);
    }
    EXPECT_EQ(seen.size(), 1000);
}

// Runs only as the child of the test below: a fresh process makes a UID, then draws record numbers.
TEST(TSNUIDChild, PrintsRecordNumbersAfterANewUID)
{
    if (!std::getenv("TD_PRINT_RECORD_NUMBERS"))
        GTEST_SKIP() << "helper for RecordNumbersDifferBetweenFreshProcesses";
    TSNUID::giveMeNewUID();
    for (int i = 0; i < 3; ++i)
        std::printf("NUMBER:%08X\n", CTessarinDatabase::GenratePalmUID());
    std::fflush(stdout);
}

// Record numbers name attachment files and match records in synchronisation: a run must not draw what an
// earlier run drew, as happens when making a UID puts the shared stream back to a fixed start.
TEST(TSNUID, RecordNumbersDifferBetweenFreshProcesses)
{
    std::set<std::string> numbers;
    constexpr int kProcesses = 3;
    for (int i = 0; i < kProcesses; ++i) {
        int status = 0;
        const std::vector<std::string> printed = RunThisTestInChild(
            "TD_PRINT_RECORD_NUMBERS", "TSNUIDChild.PrintsRecordNumbersAfterANewUID", "NUMBER:", &status);
        EXPECT_EQ(status, 0);
        ASSERT_EQ(printed.size(), 3u);
        numbers.insert(printed.begin(), printed.end());
    }
    EXPECT_EQ(numbers.size(), std::size_t(3 * kProcesses));
}

} // namespace
