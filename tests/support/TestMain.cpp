#include <QApplication>

#include <gtest/gtest.h>

#include <csignal>

int main(int argc, char** argv)
{
    // As in the application: a write to a peer that has gone away fails as an error, never ends the process.
    std::signal(SIGPIPE, SIG_IGN);
    // Test discovery runs this binary at build time, outside ctest's environment, so the default is set here.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
