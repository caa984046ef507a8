// A name from outside starting with ":" is Qt's resource prefix: joined to a folder by QDir it comes back alone and
// names a file in the working folder. Every place where an outside name becomes a path refuses it.
#include "platform/SafePath.h"
#include "platform/SingleInstance.h"
#include "platform/ZipArchive.h"

#include "support/ZipArchiveBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs with the working folder set to `work` (where a stray ":name" would land); answers whether the entry point
// refused the name.
struct ColonCase {
    const char* name;
    std::function<bool(const QString& root, const QString& colonName)> refuses;
};

void PrintTo(const ColonCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

bool colonWriteFile(const QString& path)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

bool colonUnpackRefuses(const QString& root, const QByteArray& entryName)
{
    const QString archive = root + QStringLiteral("/colon.zip");
    if (!ziptest::writeArchive(archive, {ziptest::file(entryName, "clear text")}))
        return false;
    return ZipArchive::unzipIntoNewFolder(archive, root + QStringLiteral("/unpacked"))
        == ZipArchive::Result::RefusedEntry
        && !QFileInfo::exists(root + QStringLiteral("/unpacked"));
}

bool colonZipRefuses(const QString& root, const QString& relative)
{
    const QString archive = root + QStringLiteral("/out.zip");
    return colonWriteFile(root + QStringLiteral("/source/") + relative)
        && ZipArchive::createZipFile(archive, root + QStringLiteral("/source")) == ZipArchive::Result::RefusedEntry
        && !QFileInfo::exists(archive);
}

class ColonNamesTest : public ::testing::TestWithParam<ColonCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath("work")));
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.filePath("work")));
    }
    void TearDown() override { QDir::setCurrent(m_previous); }

    QTemporaryDir m_dir;
    QString m_previous;
};

TEST_P(ColonNamesTest, IsRefusedAndNothingLandsInTheWorkingFolder)
{
    EXPECT_TRUE(GetParam().refuses(m_dir.path(), QStringLiteral(":notes.txt")));
    EXPECT_TRUE(QDir(m_dir.filePath("work")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

INSTANTIATE_TEST_SUITE_P(EntryPoints, ColonNamesTest,
    ::testing::Values(ColonCase{"SafeName",
                          [](const QString&, const QString& name) {
                              return !SafePath::isSafeName(name) && !SafePath::isSafeName(QStringLiteral(":"));
                          }},
        ColonCase{"ArchiveEntryName",
            [](const QString&, const QString& name) {
                return !ZipArchive::isSafeEntryName(name.toUtf8())
                    && !ZipArchive::isSafeEntryName(QByteArrayLiteral("Files/:x.tfa"))
                    && ZipArchive::isSafeEntryName(QByteArrayLiteral("Files/a:b.tfa"));
            }},
        ColonCase{"UnpackTopLevel",
            [](const QString& root, const QString& name) { return colonUnpackRefuses(root, name.toUtf8()); }},
        ColonCase{"UnpackBelowAFolder",
            [](const QString& root, const QString& name) {
                return colonUnpackRefuses(root, QByteArrayLiteral("Files/") + name.toUtf8());
            }},
        ColonCase{"ZipAFile", [](const QString& root, const QString& name) { return colonZipRefuses(root, name); }},
        ColonCase{"ZipAFolder",
            [](const QString& root, const QString&) { return colonZipRefuses(root, QStringLiteral("a/:folder/x")); }},
        ColonCase{"HandOverReceived",
            [](const QString&, const QString& name) {
                const QByteArray frame = SingleInstance::encode({SingleInstance::Request::Kind::OpenFiles, {name}, {}});
                return !SingleInstance::decodePayload(frame.mid(4)).has_value();
            }},
        ColonCase{"HandOverCommandLine",
            [](const QString&, const QString& name) {
                // A file of that name in the working folder: the path names it there.
                const auto request =
                    SingleInstance::requestFromArguments({QStringLiteral("tessarin-dadi"), name}, QStringLiteral("/w"));
                return request && request->paths == QStringList{QStringLiteral("/w/") + name}
                && SingleInstance::decodePayload(SingleInstance::encode(*request).mid(4)) == request;
            }}),
    [](const ::testing::TestParamInfo<ColonCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
