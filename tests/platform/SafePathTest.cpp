#include "platform/SafePath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SafePathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(path("location/user/inner")));
        ASSERT_TRUE(QDir().mkpath(path("outside/keep")));
        touch("location/user/inner/file");
        touch("outside/keep/file");
    }

    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    void touch(const QString& relative) const
    {
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }

    QTemporaryDir m_dir;
};

TEST(SafePathNames, RefusesNamesThatAreNotOneComponent)
{
    const QString refused[] = {QString(), "", ".", "..", "a/b", "/", "../x", "x/..", QString("a") + QChar(u'\0') + "b"};
    for (const QString& name : refused)
        EXPECT_FALSE(SafePath::isSafeName(name)) << qPrintable(name);
    const QString accepted[] = {"Ann", "...", ".hidden", "a..b", "Bob(4711)", "_Standalone_Stand alone", "<x>y"};
    for (const QString& name : accepted)
        EXPECT_TRUE(SafePath::isSafeName(name)) << qPrintable(name);
}

TEST_F(SafePathTest, InsideMeansStrictlyBelowAfterResolving)
{
    const QString location = path("location");
    EXPECT_TRUE(SafePath::isStrictlyInside(path("location/user"), location));
    EXPECT_TRUE(SafePath::isStrictlyInside(path("location/not yet there/x"), location));
    EXPECT_TRUE(SafePath::isStrictlyInside(path("location/user"), location + "/"));
    EXPECT_FALSE(SafePath::isStrictlyInside(location, location));
    EXPECT_FALSE(SafePath::isStrictlyInside(location + "/", location));
    EXPECT_FALSE(SafePath::isStrictlyInside(location + "/.", location));
    EXPECT_FALSE(SafePath::isStrictlyInside(location + "/..", location));
    EXPECT_FALSE(SafePath::isStrictlyInside(location + "/user/../../outside", location));
    EXPECT_FALSE(SafePath::isStrictlyInside(path("locationX"), location));
    EXPECT_FALSE(SafePath::isStrictlyInside(QString(), location));
    EXPECT_FALSE(SafePath::isStrictlyInside(path("location/user"), QString()));
}

TEST_F(SafePathTest, ALinkLeadingOutsideIsOutside)
{
    ASSERT_TRUE(QFile::link(path("outside"), path("location/link")));
    EXPECT_FALSE(SafePath::isStrictlyInside(path("location/link"), path("location")));
    EXPECT_FALSE(SafePath::isStrictlyInside(path("location/link/keep"), path("location")));
    EXPECT_FALSE(SafePath::removeRecursivelyInside(path("location/link"), path("location")));
    EXPECT_TRUE(QFile::exists(path("outside/keep/file")));
}

TEST_F(SafePathTest, RemovesOnlyInside)
{
    EXPECT_FALSE(SafePath::removeRecursivelyInside(path("location"), path("location")));
    EXPECT_FALSE(SafePath::removeRecursivelyInside(path("location/.."), path("location")));
    EXPECT_FALSE(SafePath::removeRecursivelyInside(path("location/../outside"), path("location")));
    EXPECT_TRUE(QFile::exists(path("outside/keep/file")));
    EXPECT_TRUE(QFile::exists(path("location/user/inner/file")));

    EXPECT_TRUE(SafePath::removeRecursivelyInside(path("location/user"), path("location")));
    EXPECT_FALSE(QFile::exists(path("location/user")));
    EXPECT_TRUE(QFile::exists(path("location")));
}

TEST_F(SafePathTest, MovesAndCopiesOnlyBetweenInsides)
{
    ASSERT_TRUE(QDir().mkpath(path("target")));
    EXPECT_FALSE(SafePath::moveInside(path("outside/keep"), path("location"), path("target/keep"), path("target")));
    EXPECT_FALSE(SafePath::moveInside(path("location/user"), path("location"), path("target/.."), path("target")));
    EXPECT_FALSE(SafePath::copyInside(path("outside/keep"), path("location"), path("target/keep"), path("target")));
    EXPECT_TRUE(QFile::exists(path("outside/keep/file")));

    EXPECT_TRUE(SafePath::copyInside(path("location/user"), path("location"), path("target/copy"), path("target")));
    EXPECT_TRUE(QFile::exists(path("target/copy/inner/file")));
    EXPECT_TRUE(SafePath::moveInside(path("location/user"), path("location"), path("target/user"), path("target")));
    EXPECT_TRUE(QFile::exists(path("target/user/inner/file")));
    EXPECT_FALSE(QFile::exists(path("location/user")));
}

} // namespace
