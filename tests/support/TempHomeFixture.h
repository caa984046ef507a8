#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

// Points HOME and every XDG folder at a fresh temporary folder for the length of one test, so that code which
// resolves its files from the environment never touches the real user's files. Everything is removed afterwards.
class TempHomeFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The temporary home folder.
    QString home() const;
    // A path below the temporary home.
    QString homePath(const QString& relative) const;
    // Empties the home, its folders made again empty, as a new user's would be.
    void emptyHome();

private:
    QTemporaryDir m_dir;
    std::map<QByteArray, std::pair<bool, QByteArray>> m_saved; // name -> (was set, old value)
};
