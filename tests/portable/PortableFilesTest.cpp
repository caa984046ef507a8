#include "portable/PortableFiles.h"
#include "portable/PortableFolderSource.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// A fresh folder for each test; removes it, the fault hook and the folder source afterwards.
class PortableFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "cp-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }

    void TearDown() override
    {
        CP_SetFaultHookForTesting({});
        SetPortableFolderSource({});
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    std::string path(const std::string& relative) const { return m_folder + "/" + relative; }

    // A specifier of `name` in the folder `relative` below the test folder ("" for the test folder).
    CP_FileSpec spec(const std::string& relative, const std::u16string& name) const
    {
        return {std::make_shared<const std::string>(relative.empty() ? m_folder : path(relative)), name};
    }

    void write(const std::string& relative, const std::string& contents) const
    {
        fs::create_directories(fs::path(path(relative)).parent_path());
        std::ofstream(path(relative), std::ios::binary) << contents;
    }

    std::string read(const std::string& relative) const
    {
        std::ifstream in(path(relative), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::set<std::string> entries(const std::string& relative) const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(relative.empty() ? m_folder : path(relative)))
            names.insert(entry.path().filename().string());
        return names;
    }

    std::string m_folder;
};

std::string utf8(const CString& text)
{
    std::string bytes;
    for (const char16_t* unit = text.GetUniCharPtr(); *unit; ++unit)
        bytes.push_back(static_cast<char>(*unit));
    return bytes;
}

TEST_F(PortableFilesTest, RefusesNamesThatAreNotOnePathComponent)
{
    const std::u16string refused[] = {
        u"", u".", u"..", u"a/b", u"/", std::u16string(u"a\0b", 3), std::u16string(256, u'x'), u"\xD800"};
    for (const std::u16string& name : refused) {
        SCOPED_TRACE(name.size());
        CP_FileSpec item = spec("", u"kept");
        EXPECT_EQ(CP_SetFileName(item, CString(name)), DatabaseStatus::BadName);
        EXPECT_EQ(item.name, u"kept");
    }
    const std::u16string accepted[] = {u"a.txt", u"..a", u"\u00fcber", std::u16string(255, u'x')};
    for (const std::u16string& name : accepted) {
        CP_FileSpec item = spec("", u"kept");
        EXPECT_EQ(CP_SetFileName(item, CString(name)), DatabaseStatus::NoError);
        CString back;
        CP_GetFileName(item, back);
        EXPECT_EQ(std::u16string(back.GetUniCharPtr()), name);
    }
}

TEST_F(PortableFilesTest, ExtensionsAreWhatFollowsTheLastPoint)
{
    struct Case {
        std::u16string name;
        const char* extension;
        const char* withoutExtension;
    };
    const Case cases[] = {
        {u"report.txt", "txt", "report"},
        {u"README", "", "README"},
        {u"a.b.c", "c", "a.b"},
        {u".hidden", "hidden", ""},
        {u"trailing.", "", "trailing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.withoutExtension);
        CString extension("old");
        CP_GetFileExtension(spec("", c.name), extension);
        EXPECT_EQ(utf8(extension), c.extension);
        CString name(c.name);
        CP_RemoveExtension(name);
        EXPECT_EQ(utf8(name), c.withoutExtension);
    }
}

TEST_F(PortableFilesTest, FullPathsAndSpecifiersOfFolders)
{
    CString full("unchanged");
    EXPECT_EQ(CP_GetFullPath(CP_FileSpec{}, full), DatabaseStatus::FileNotFound);
    EXPECT_EQ(utf8(full), "unchanged");
    ASSERT_EQ(CP_GetFullPath(spec("", u"x.txt"), full), DatabaseStatus::NoError);
    EXPECT_EQ(utf8(full), m_folder + "/x.txt");
    const CP_FileSpec deep{std::make_shared<const std::string>("/" + std::string(999, 'd')), u"x"};
    EXPECT_EQ(CP_GetFullPath(deep, full), DatabaseStatus::BadName);

    fs::create_directory(path("sub"));
    CP_FileSpec folder = spec("", u"sub");
    ASSERT_EQ(CP_ChangeDirectory(folder), DatabaseStatus::NoError);
    EXPECT_TRUE(folder.name.empty());
    CP_FileSpec item = spec("", u"in.txt");
    ASSERT_EQ(CP_MakeSpec(spec("", u"sub"), item), DatabaseStatus::NoError);
    ASSERT_EQ(CP_GetFullPath(item, full), DatabaseStatus::NoError);
    EXPECT_EQ(utf8(full), m_folder + "/sub/in.txt");
    EXPECT_EQ(CP_MakeSpec(spec("", u"missing"), item), DatabaseStatus::FileNotFound);

    // A copy shares its parent with the specifier it came from.
    CP_FileSpec copy;
    CP_CopyFileSpec(item, copy);
    EXPECT_EQ(copy.parent, item.parent);
    CP_InitFileSpec(copy);
    EXPECT_FALSE(copy.parent);
}

TEST_F(PortableFilesTest, SettingThePositionKeepsTheLength)
{
    ASSERT_EQ(CP_CreateFile(spec("", u"data")), DatabaseStatus::NoError);
    EXPECT_EQ(CP_CreateFile(spec("", u"data")), DatabaseStatus::Duplicate);
    CP_FileRef file = 0;
    ASSERT_EQ(CP_OpenFile(spec("", u"data"), CP_Permission::ReadWrite, file), DatabaseStatus::NoError);
    std::int32_t count = 10;
    ASSERT_EQ(CP_WriteFile(file, "0123456789", count), DatabaseStatus::NoError);
    EXPECT_EQ(count, 10);

    struct Step {
        CP_PositionMode mode;
        std::int64_t offset;
        const char* written;
        const char* contents;
    };
    const Step steps[] = {
        {CP_PositionMode::FromStart, 3, "AB", "012AB56789"},
        {CP_PositionMode::FromCurrent, 1, "C", "012AB5C789"}, // after "AB" the position was 5
        {CP_PositionMode::FromEnd, -2, "D", "012AB5C7D9"},
    };
    for (const Step& step : steps) {
        ASSERT_EQ(CP_SetFilePosition(file, step.mode, step.offset), DatabaseStatus::NoError);
        std::int64_t length = 0;
        ASSERT_EQ(CP_GetFileLength(file, length), DatabaseStatus::NoError);
        EXPECT_EQ(length, 10);
        count = static_cast<std::int32_t>(std::char_traits<char>::length(step.written));
        ASSERT_EQ(CP_WriteFile(file, step.written, count), DatabaseStatus::NoError);
        EXPECT_EQ(read("data"), step.contents);
    }
    EXPECT_EQ(CP_SetFilePosition(file, CP_PositionMode::FromStart, -1), DatabaseStatus::Param);

    // Reading past the end answers the bytes that were there.
    ASSERT_EQ(CP_SetFilePosition(file, CP_PositionMode::FromEnd, -3), DatabaseStatus::NoError);
    char buffer[8] = {};
    count = 8;
    EXPECT_EQ(CP_ReadFile(file, buffer, count), DatabaseStatus::EndOfFile);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(std::string(buffer, 3), "7D9");

    ASSERT_EQ(CP_SetFileLength(file, 4), DatabaseStatus::NoError);
    EXPECT_EQ(read("data"), "012A");
    EXPECT_EQ(CP_FlushFile(file), DatabaseStatus::NoError);
    EXPECT_EQ(CP_CloseFile(file), DatabaseStatus::NoError);
    EXPECT_EQ(CP_CloseFile(file), DatabaseStatus::Param);
    EXPECT_EQ(CP_ReadFile(file, buffer, count), DatabaseStatus::Param);
}

TEST_F(PortableFilesTest, OpeningNeedsAnExistingFile)
{
    CP_FileRef file = 0;
    EXPECT_EQ(CP_OpenFile(spec("", u"missing"), CP_Permission::Read, file), DatabaseStatus::FileNotFound);
    fs::create_directory(path("folder"));
    EXPECT_EQ(CP_OpenFile(spec("", u"folder"), CP_Permission::Read, file), DatabaseStatus::Param);
    EXPECT_EQ(file, 0);
    // Numbers are reused once closed.
    write("a", "a");
    CP_FileRef first = 0;
    CP_FileRef second = 0;
    ASSERT_EQ(CP_OpenFile(spec("", u"a"), CP_Permission::Read, first), DatabaseStatus::NoError);
    ASSERT_EQ(CP_CloseFile(first), DatabaseStatus::NoError);
    ASSERT_EQ(CP_OpenFile(spec("", u"a"), CP_Permission::Read, second), DatabaseStatus::NoError);
    EXPECT_EQ(second, first);
    EXPECT_NE(second, 0);
    EXPECT_EQ(CP_CloseFile(second), DatabaseStatus::NoError);
}

TEST_F(PortableFilesTest, SwapFilesExchangesContentsAndFileNumbers)
{
    write("first", "first contents");
    write("second", "second");
    CP_FileRef firstFile = 0;
    CP_FileRef secondFile = 0;
    ASSERT_EQ(CP_OpenFile(spec("", u"first"), CP_Permission::Read, firstFile), DatabaseStatus::NoError);
    ASSERT_EQ(CP_OpenFile(spec("", u"second"), CP_Permission::Read, secondFile), DatabaseStatus::NoError);
    const CP_FileRef wasFirst = firstFile;
    const CP_FileRef wasSecond = secondFile;

    ASSERT_EQ(CP_SwapFiles(spec("", u"first"), spec("", u"second"), firstFile, secondFile), DatabaseStatus::NoError);
    EXPECT_EQ(read("first"), "second");
    EXPECT_EQ(read("second"), "first contents");
    EXPECT_EQ(firstFile, wasSecond);
    EXPECT_EQ(secondFile, wasFirst);
    // Each number still reads the file now at its path.
    char buffer[32] = {};
    std::int32_t count = 6;
    ASSERT_EQ(CP_ReadFile(firstFile, buffer, count), DatabaseStatus::NoError);
    EXPECT_EQ(std::string(buffer, 6), "second");
    EXPECT_EQ(entries(""), (std::set<std::string>{"first", "second"}));

    EXPECT_EQ(
        CP_SwapFiles(spec("", u"first"), spec("", u"missing"), firstFile, secondFile), DatabaseStatus::FileNotFound);
    EXPECT_EQ(firstFile, wasSecond);
    EXPECT_EQ(read("first"), "second");
    EXPECT_EQ(CP_CloseFile(firstFile), DatabaseStatus::NoError);
    EXPECT_EQ(CP_CloseFile(secondFile), DatabaseStatus::NoError);
}

TEST_F(PortableFilesTest, RenameCopyMoveAndDeleteFiles)
{
    write("a.txt", "A");
    write("b.txt", "B");
    fs::create_directory(path("into"));
    write("into/a.txt", "old");

    EXPECT_EQ(CP_RenameFile(spec("", u"a.txt"), spec("", u"b.txt")), DatabaseStatus::Duplicate);
    EXPECT_EQ(read("b.txt"), "B");
    EXPECT_EQ(CP_RenameFile(spec("", u"missing"), spec("", u"c.txt")), DatabaseStatus::FileNotFound);

    ASSERT_EQ(CP_CopyFile(spec("", u"a.txt"), spec("", u"into")), DatabaseStatus::NoError);
    EXPECT_EQ(read("into/a.txt"), "A"); // replaced
    EXPECT_EQ(CP_CopyFile(spec("", u"missing"), spec("", u"into")), DatabaseStatus::FileNotFound);
    EXPECT_EQ(CP_CopyFile(spec("", u"a.txt"), spec("", u"nowhere")), DatabaseStatus::FileNotFound);
    EXPECT_EQ(CP_CopyFile(spec("", u"a.txt"), spec("", u"")), DatabaseStatus::Param); // onto itself
    EXPECT_EQ(read("a.txt"), "A");

    ASSERT_EQ(CP_MoveFile(spec("", u"b.txt"), spec("", u"into")), DatabaseStatus::NoError);
    EXPECT_FALSE(fs::exists(path("b.txt")));
    EXPECT_EQ(read("into/b.txt"), "B");

    ASSERT_EQ(CP_RenameFile(spec("", u"a.txt"), spec("", u"c.txt")), DatabaseStatus::NoError);
    EXPECT_EQ(read("c.txt"), "A");

    EXPECT_EQ(CP_DeleteFile(spec("", u"c.txt")), DatabaseStatus::NoError);
    EXPECT_FALSE(CP_FileExists(spec("", u"c.txt")));
    EXPECT_EQ(CP_DeleteFile(spec("", u"c.txt")), DatabaseStatus::NoError); // nothing there is fine
    // A specifier of the folder itself never deletes the folder.
    EXPECT_EQ(CP_DeleteFile(spec("into", u"")), DatabaseStatus::BadName);
    EXPECT_TRUE(fs::exists(path("into")));
}

TEST_F(PortableFilesTest, FolderCreationAndDeletion)
{
    EXPECT_EQ(CP_CreateDirectory(spec("", u"new")), DatabaseStatus::NoError);
    EXPECT_EQ(CP_CreateDirectory(spec("", u"new")), DatabaseStatus::Duplicate);
    EXPECT_EQ(CP_CreateDirectory(spec("absent", u"")), DatabaseStatus::NoError); // an empty name creates nothing
    EXPECT_FALSE(fs::exists(path("absent")));

    write("new/x", "x");
    write("new/deep/y", "y");
    EXPECT_EQ(CP_DeleteDirectory(spec("", u"missing")), DatabaseStatus::FileNotFound);
    CP_SetFaultHookForTesting([](CP_Step step, const std::string&) { return step == CP_Step::Remove ? EBUSY : 0; });
    EXPECT_EQ(CP_DeleteDirectory(spec("", u"new")), DatabaseStatus::FileNotFound);
    CP_SetFaultHookForTesting({});
    ASSERT_EQ(CP_DeleteDirectory(spec("", u"new")), DatabaseStatus::NoError);
    EXPECT_FALSE(fs::exists(path("new")));
}

TEST_F(PortableFilesTest, DeletingContentsStopsAtTheFirstError)
{
    write("box/1", "1");
    write("box/2/inner", "2");
    write("box/3", "3");
    fs::create_directory(path("outside"));
    fs::create_symlink(path("outside"), path("box/4"));
    CP_SetFaultHookForTesting([](CP_Step step, const std::string& where) {
        return step == CP_Step::Remove && fs::path(where).filename() == "3" ? EIO : 0;
    });
    EXPECT_EQ(CP_DeleteDirectoryContents(spec("", u"box")), DatabaseStatus::IOError);
    EXPECT_EQ(entries("box"), (std::set<std::string>{"3", "4"}));

    CP_SetFaultHookForTesting({});
    ASSERT_EQ(CP_DeleteDirectoryContents(spec("", u"box")), DatabaseStatus::NoError);
    EXPECT_TRUE(entries("box").empty());
    EXPECT_TRUE(fs::exists(path("outside"))); // a link is deleted, never what it leads to
}

TEST_F(PortableFilesTest, EnumerationListsEntriesInNameOrderAndFollowsLinks)
{
    write("list/b", "b");
    write("list/a", "a");
    fs::create_directory(path("list/c"));
    write("target/t", "t");
    fs::create_symlink(path("target"), path("list/d"));

    std::uint64_t index = 0;
    ASSERT_EQ(CP_EnumerateDirectory(spec("", u"list"), index), DatabaseStatus::NoError);
    EXPECT_EQ(index, 1u);
    std::vector<std::pair<std::string, bool>> seen;
    CP_FileSpec entry;
    bool isFolder = false;
    while (CP_GetNextFileInDirectory(index, entry, isFolder)) {
        CString full;
        ASSERT_EQ(CP_GetFullPath(entry, full), DatabaseStatus::NoError);
        seen.emplace_back(utf8(full), isFolder);
    }
    const std::vector<std::pair<std::string, bool>> expected = {
        {path("list/a"), false}, {path("list/b"), false}, {path("list/c"), true}, {path("target"), true}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(index, 5u);

    EXPECT_EQ(CP_EnumerateDirectory(spec("", u"missing"), index), DatabaseStatus::FileNotFound);
    EXPECT_EQ(CP_EnumerateDirectory(spec("list", u"a"), index), DatabaseStatus::FolderNotFound);
}

TEST_F(PortableFilesTest, CopyDirectoryIntoAnExistingFolder)
{
    write("src/one", "1");
    write("src/two", "2");
    write("src/sub/three", "3");
    write("dst/one", "old");
    write("dst/keep", "k");

    ASSERT_EQ(CP_CopyDirectory(spec("", u"src"), spec("", u"dst"), false), DatabaseStatus::NoError);
    EXPECT_EQ(entries("dst"), (std::set<std::string>{"one", "two", "keep"}));
    EXPECT_EQ(read("dst/one"), "1");

    ASSERT_EQ(CP_CopyDirectory(spec("", u"src"), spec("", u"dst"), true), DatabaseStatus::NoError);
    EXPECT_EQ(read("dst/sub/three"), "3");

    EXPECT_EQ(CP_CopyDirectory(spec("", u"src"), spec("src", u"inside"), true), DatabaseStatus::Param);
    EXPECT_FALSE(fs::exists(path("src/inside")));
    EXPECT_EQ(CP_CopyDirectory(spec("", u"missing"), spec("", u"dst"), true), DatabaseStatus::FileNotFound);

    // The first failing copy ends the work and is answered.
    CP_SetFaultHookForTesting([](CP_Step step, const std::string& where) {
        return step == CP_Step::Copy && fs::path(where).filename() == "sub" ? 0
            : step == CP_Step::Copy && fs::path(where).filename() == "one"  ? ENOSPC
                                                                            : 0;
    });
    EXPECT_EQ(CP_CopyDirectory(spec("", u"src"), spec("", u"fresh"), true), DatabaseStatus::DiskFull);
    EXPECT_TRUE(entries("fresh").empty());
}

TEST_F(PortableFilesTest, FoldersOfTheApplicationComeThroughTheInstalledSource)
{
    CP_FileSpec folder;
    EXPECT_EQ(CP_GetDesktopDirectory(folder), DatabaseStatus::FileNotFound);
    EXPECT_EQ(CP_GetTempDirectory(folder), DatabaseStatus::FileNotFound);

    fs::create_directory(path("Desktop"));
    const std::string desktop = path("Desktop");
    const std::string temporary = path("cache/tmp");
    SetPortableFolderSource({[desktop] { return desktop; }, [temporary] { return temporary; }});
    CString full;
    ASSERT_EQ(CP_GetDesktopDirectory(folder), DatabaseStatus::NoError);
    ASSERT_EQ(CP_GetFullPath(folder, full), DatabaseStatus::NoError);
    EXPECT_EQ(utf8(full), desktop);

    ASSERT_EQ(CP_GetTempDirectory(folder), DatabaseStatus::NoError);
    ASSERT_EQ(CP_GetFullPath(folder, full), DatabaseStatus::NoError);
    EXPECT_EQ(utf8(full), temporary);
    struct stat info { };
    ASSERT_EQ(::stat(temporary.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    CP_FileSpec temp;
    CP_FileRef file = 0;
    ASSERT_EQ(CP_CreateTempFile(temp, file), DatabaseStatus::NoError);
    ASSERT_EQ(CP_GetFullPath(temp, full), DatabaseStatus::NoError);
    EXPECT_EQ(fs::path(utf8(full)).parent_path(), fs::path(temporary));
    std::int32_t count = 3;
    ASSERT_EQ(CP_WriteFile(file, "abc", count), DatabaseStatus::NoError);
    EXPECT_EQ(CP_CloseFile(file), DatabaseStatus::NoError);
    EXPECT_TRUE(CP_FileExists(temp));
}

TEST_F(PortableFilesTest, FileTimes)
{
    write("timed", "t");
    CP_FileTimes times;
    times.modified = 1000000000.5;
    ASSERT_EQ(CP_SetFileTimes(spec("", u"timed"), times), DatabaseStatus::NoError);
    CP_FileTimes read;
    ASSERT_EQ(CP_GetFileTimes(spec("", u"timed"), read), DatabaseStatus::NoError);
    EXPECT_DOUBLE_EQ(read.modified, 1000000000.5);
    CP_FileRef file = 0;
    ASSERT_EQ(CP_OpenFile(spec("", u"timed"), CP_Permission::Read, file), DatabaseStatus::NoError);
    CP_FileTimes ofOpen;
    ASSERT_EQ(CP_GetFileTimes(file, ofOpen), DatabaseStatus::NoError);
    EXPECT_DOUBLE_EQ(ofOpen.modified, read.modified);
    EXPECT_GT(ofOpen.created, 0);
    EXPECT_EQ(CP_CloseFile(file), DatabaseStatus::NoError);
    EXPECT_EQ(CP_GetFileTimes(spec("", u"missing"), read), DatabaseStatus::FileNotFound);
}

// Dated backups: a backup folder holding the named subfolders, a number to keep, and what is there afterwards
// besides the new copy.
struct BackupCase {
    const char* title;
    std::vector<std::string> existing;
    int keep;
    std::set<std::string> remaining;
};

std::vector<std::string> datedNames(int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "000101_0000%02d", i);
        names.push_back(name);
    }
    return names;
}

std::set<std::string> lastOf(const std::vector<std::string>& names, std::size_t count)
{
    return {names.end() - static_cast<std::ptrdiff_t>(count), names.end()};
}

class BackupTest : public PortableFilesTest, public ::testing::WithParamInterface<BackupCase> { };

TEST_P(BackupTest, KeepsTheNewestCopies)
{
    const BackupCase& c = GetParam();
    write("data/file1", "1");
    write("data/file2", "2");
    write("data/nested/no", "folders are not copied");
    for (const std::string& name : c.existing)
        fs::create_directories(path("backups/" + name));

    ASSERT_EQ(CP_BackupDirectory(spec("", u"data"), spec("", u"backups"), c.keep), DatabaseStatus::NoError);
    std::set<std::string> after = entries("backups");
    std::string made;
    for (const std::string& name : after) {
        if (!std::count(c.existing.begin(), c.existing.end(), name))
            made = name;
    }
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(made.size(), 13u);
    EXPECT_EQ(made[6], '_');
    EXPECT_EQ(entries("backups/" + made), (std::set<std::string>{"file1", "file2"}));
    after.erase(made);
    EXPECT_EQ(after, c.remaining);
}

INSTANTIATE_TEST_SUITE_P(PortableFiles, BackupTest,
    ::testing::Values(BackupCase{"TenKeepTen", datedNames(10), 10, lastOf(datedNames(10), 9)},
        BackupCase{"KeepOneDeletesEveryListedCopy", datedNames(4), 1, {}},
        BackupCase{"KeepAboveTenIsTen", datedNames(10), 25, lastOf(datedNames(10), 9)},
        BackupCase{"NoBackupFolderYet", {}, 3, {}},
        // Only the first ten in name order are listed; the two after them stay untouched.
        BackupCase{"FurtherFoldersAreLeft", datedNames(12), 3, lastOf(datedNames(12), 4)},
        // Ordered without regard to case: "a" and "B" are older than "C".
        BackupCase{"OrderIgnoresCase", {"B", "C", "a"}, 2, {"C"}}),
    [](const ::testing::TestParamInfo<BackupCase>& param) { return std::string(param.param.title); });

TEST_F(PortableFilesTest, BackupFolderNamesAreTheLocalTime)
{
    std::tm when{};
    when.tm_year = 2024 - 1900;
    when.tm_mon = 0;
    when.tm_mday = 9;
    when.tm_hour = 13;
    when.tm_min = 5;
    when.tm_sec = 7;
    EXPECT_EQ(CP_BackupFolderName(when), "240109_130507");
}

} // namespace
