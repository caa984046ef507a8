#include "portable/IconResource.h"
#include "support/ResourceFileBuilder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

PrcBuilder mixedFile()
{
    PrcBuilder b;
    b.resources = {
        {"Tbmp", 1000, "first bitmap"}, {"tAIB", 1000, "app icon"},
        {"Tbmp", 0xFFFB, std::string("\x00\x01\x02", 3)}, // id -5, bytes with zeros
        {"tver", 1, "1.0"}, {"TBMP", 3, "case matters"},
        {"Tbmp", 7, std::string(70000, 'z')}, // larger than the reader's first buffer, runs to the end
    };
    return b;
}

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "td-icons-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(m_path); }

    const fs::path& path() const { return m_path; }

    // Writes `bytes` to `<folder>/<name>.pdb` and answers `<folder>/<name>`, the form LoadIcons takes.
    std::string writeIconFile(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(m_path / (name + ".pdb"), std::ios::binary) << bytes;
        return (m_path / name).string();
    }

private:
    fs::path m_path;
};

// A stream over the bytes, as a real file so that seeking and lengths behave as they do for icon files.
class Stream {
public:
    explicit Stream(const std::string& bytes)
        : m_file(std::tmpfile())
    {
        std::setvbuf(m_file, nullptr, _IONBF, 0); // so that a later truncation is seen at once
        std::fwrite(bytes.data(), 1, bytes.size(), m_file);
        std::fflush(m_file);
        std::rewind(m_file);
    }
    ~Stream() { std::fclose(m_file); }
    std::FILE* get() const { return m_file; }
    void truncate(off_t length) const { ASSERT_EQ(::ftruncate(::fileno(m_file), length), 0); }
    void overwrite(off_t at, const std::string& bytes) const
    {
        ASSERT_EQ(::pwrite(::fileno(m_file), bytes.data(), bytes.size(), at), ssize_t(bytes.size()));
    }

private:
    std::FILE* m_file;
};

std::int32_t openResult(const std::string& bytes)
{
    Stream stream(bytes);
    PalmFileHandle handle = nullptr;
    const std::int32_t result = PalmFileStreamOpen(stream.get(), &handle);
    if (result == palmFileErrNone)
        PalmFileClose(handle);
    else
        EXPECT_EQ(handle, nullptr);
    return result;
}

std::vector<std::int16_t> idsOf(const CIconResourceList& list)
{
    std::vector<std::int16_t> ids;
    for (CObList::Position pos = list.GetHeadPosition(); pos != 0;)
        ids.push_back(static_cast<CIconResource*>(list.GetNext(pos))->GetResID());
    return ids;
}

std::string bytesOf(const CIconResource* icon)
{
    return std::string(reinterpret_cast<const char*>(icon->GetBytes()), icon->GetByteCount());
}

TEST(ObList, PositionsWalkFromFirstToLastAndEndAtZero)
{
    CObject a, b, c;
    CObList list;
    EXPECT_EQ(list.GetHeadPosition(), 0u);
    list.AddTail(&a);
    list.AddTail(&b);
    list.AddTail(&c);

    std::vector<CObject*> seen;
    CObList::Position pos = list.GetHeadPosition();
    EXPECT_EQ(pos, 3u);
    while (pos != 0)
        seen.push_back(list.GetNext(pos));
    EXPECT_EQ(seen, (std::vector<CObject*>{&a, &b, &c}));

    pos = 7; // not a position of this list
    EXPECT_EQ(list.GetNext(pos), nullptr);
    EXPECT_EQ(pos, 0u);
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
}

class IconResourceList : public ::testing::Test {
protected:
    TempFolder folder;
    CIconResourceList list;
};

TEST_F(IconResourceList, KeepsOnlyBitmapResourcesInFileOrderWithExactBytes)
{
    const PrcBuilder b = mixedFile();
    EXPECT_EQ(list.LoadIcons("unused", folder.writeIconFile("Icons", b.build()).c_str()), 0);

    EXPECT_EQ(idsOf(list), (std::vector<std::int16_t>{1000, -5, 7}));
    EXPECT_EQ(bytesOf(list.GetIconByIndex(0)), "first bitmap");
    EXPECT_EQ(bytesOf(list.GetIconByIndex(1)), std::string("\x00\x01\x02", 3));
    // The last resource runs to the end of the file.
    EXPECT_EQ(list.GetIconByIndex(2)->GetByteCount(), 70000u);
    EXPECT_EQ(bytesOf(list.GetIconByIndex(2)), b.resources.back().data);
    EXPECT_EQ(list.GetIconByIndex(3), nullptr);

    EXPECT_EQ(list.GetIcon(-5), list.GetIconByIndex(1));
    EXPECT_EQ(list.GetIcon(3), nullptr); // "TBMP" is another type
    EXPECT_EQ(list.GetIconIndex(list.GetIconByIndex(2)), 2u);
    CIconResource stranger;
    EXPECT_EQ(list.GetIconIndex(&stranger), 0u);
}

TEST_F(IconResourceList, ReadsAFileWithAnAppInfoBlockAndAPathInUtf8)
{
    PrcBuilder b;
    b.appInfo = "app info block";
    b.resources = {{"Tbmp", 1, "one"}, {"Tbmp", 2, "two"}};
    // The path is made from the file system's bytes, which the C-string view hands back unchanged.
    fs::create_directory(folder.path() / "D\xC3\xA9j\xC3\xA0 vu");
    const std::string path = folder.writeIconFile("D\xC3\xA9j\xC3\xA0 vu/Icons", b.build());
    list.LoadIcons(nullptr, CString(path.c_str()));
    ASSERT_EQ(idsOf(list), (std::vector<std::int16_t>{1, 2}));
    EXPECT_EQ(bytesOf(list.GetIcon(2)), "two");
}

TEST_F(IconResourceList, AcceptsDataStartingRightAfterTheEntryList)
{
    PrcBuilder b;
    b.gap = false; // first data offset two bytes before the computed minimum
    b.resources = {{"Tbmp", 1, "one"}, {"Tbmp", 2, "second"}};
    list.LoadIcons(nullptr, folder.writeIconFile("Icons", b.build()).c_str());
    ASSERT_EQ(idsOf(list), (std::vector<std::int16_t>{1, 2}));
    EXPECT_EQ(bytesOf(list.GetIcon(1)), "one");
    EXPECT_EQ(bytesOf(list.GetIcon(2)), "second");
}

TEST_F(IconResourceList, LoadingAgainReplacesThePreviousIcons)
{
    list.LoadIcons(nullptr, folder.writeIconFile("Many", mixedFile().build()).c_str());
    ASSERT_EQ(list.GetCount(), 3u);

    PrcBuilder one;
    one.resources = {{"Tbmp", 42, "only"}};
    list.LoadIcons(nullptr, folder.writeIconFile("One", one.build()).c_str());
    EXPECT_EQ(idsOf(list), (std::vector<std::int16_t>{42}));

    // A missing file, or one that fails validation, leaves the list empty (the leak checker sees the old icons go).
    EXPECT_EQ(list.LoadIcons(nullptr, (folder.path() / "Missing").string().c_str()), 0);
    EXPECT_TRUE(list.IsEmpty());
    list.LoadIcons(nullptr, folder.writeIconFile("One", one.build()).c_str());
    one.creator = 0;
    list.LoadIcons(nullptr, folder.writeIconFile("Bad", one.build()).c_str());
    EXPECT_TRUE(list.IsEmpty());
}

TEST_F(IconResourceList, ARecordDatabaseGivesNoIcons)
{
    // Attributes without the resource flag, and one 8-byte record entry (offset, attributes, unique id).
    PrcBuilder b;
    b.attributes = 0;
    std::string bytes = b.build().substr(0, PrcBuilder::kHeader);
    putBE(bytes, 76, 1, 2);
    std::string entry(8, '\0');
    putBE(entry, 0, PrcBuilder::kHeader + 8 + 2, 4);
    bytes += entry + std::string(2, '\0') + "Tbmp";
    ASSERT_EQ(openResult(bytes), palmFileErrNone);

    list.LoadIcons(nullptr, folder.writeIconFile("Records", bytes).c_str());
    EXPECT_TRUE(list.IsEmpty());
}

TEST(PalmFileValidation, MalformedFilesAreRefusedWith1032)
{
    const PrcBuilder good = mixedFile();
    const std::string goodBytes = good.build();
    ASSERT_EQ(openResult(goodBytes), palmFileErrNone);

    const auto patched = [&](const std::function<void(std::string&)>& patch) {
        std::string bytes = goodBytes;
        patch(bytes);
        return bytes;
    };
    const auto with = [&](const std::function<void(PrcBuilder&)>& change,
                          const std::function<void(std::string&)>& patch = {}) {
        PrcBuilder b = good;
        change(b);
        std::string bytes = b.build();
        if (patch)
            patch(bytes);
        return bytes;
    };
    const std::uint32_t firstData = std::uint32_t(good.firstDataOffset());

    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"truncated header", goodBytes.substr(0, 77)},
        {"name not ended within 32 bytes", with([](PrcBuilder& b) { b.name = std::string(32, 'N'); })},
        {"further entry list", with([](PrcBuilder& b) { b.nextList = 200; })},
        {"zero type", with([](PrcBuilder& b) { b.type = 0; })},
        {"zero creator", with([](PrcBuilder& b) { b.creator = 0; })},
        {"entries past the end", patched([](std::string& s) { putBE(s, 76, 60000, 2); })},
        {"entry list cut short", goodBytes.substr(0, firstData - 1)},
        {"no entries but trailing bytes", with([](PrcBuilder& b) { b.resources.clear(); }) + "x"},
        {"data offset past the end",
            patched([](std::string& s) { putBE(s, PrcBuilder::entryOffsetAt(5), std::uint32_t(s.size()), 4); })},
        {"data offsets not increasing",
            patched([&](std::string& s) { putBE(s, PrcBuilder::entryOffsetAt(2), firstData + 1, 4); })},
        {"zero data offset", patched([](std::string& s) { putBE(s, PrcBuilder::entryOffsetAt(0), 0, 4); })},
        {"data inside the entry list",
            patched([&](std::string& s) { putBE(s, PrcBuilder::entryOffsetAt(0), firstData - 3, 4); })},
        {"app info block not at the first data offset",
            with([](PrcBuilder& b) { b.resources.clear(), b.appInfo = "app info"; },
                [](std::string& s) { putBE(s, 52, PrcBuilder::kHeader + 2 + 1, 4); })},
        {"app info block at the very end",
            with([](PrcBuilder& b) { b.resources.clear(); },
                [](std::string& s) { putBE(s, 52, std::uint32_t(s.size()), 4); })},
        {"sort info block not after the app info block",
            with([](PrcBuilder& b) { b.appInfo = "app"; }, [&](std::string& s) { putBE(s, 56, firstData, 4); })},
        {"sort info block without app info elsewhere",
            patched([&](std::string& s) { putBE(s, 56, firstData + 1, 4); })},
    };

    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(openResult(c.bytes), palmFileErrInvalid);
        CIconResourceList list;
        list.LoadIcons(nullptr, folder.writeIconFile("Bad", c.bytes).c_str());
        EXPECT_TRUE(list.IsEmpty());
    }
}

TEST(PalmFileReader, InfoAndResourcesOfAnOpenFile)
{
    TempFolder folder;
    const PrcBuilder b = mixedFile();
    const std::string path = folder.writeIconFile("Icons", b.build()) + ".pdb";

    PalmFileHandle handle = nullptr;
    ASSERT_EQ(PalmFileOpen(path.c_str(), &handle), palmFileErrNone);
    PalmFileInfoType info;
    ASSERT_EQ(PalmFileInfo(handle, &info), palmFileErrNone);
    EXPECT_STREQ(info.path, path.c_str());
    EXPECT_STREQ(info.name, "Icons");
    EXPECT_EQ(info.attributes, 1);
    EXPECT_EQ(info.version, 3);
    EXPECT_EQ(info.creationDate, 0xC0000001u);
    EXPECT_EQ(info.type, fourCC("bmps"));
    EXPECT_EQ(info.creator, fourCC("TDad"));
    EXPECT_EQ(info.numEntries, 6);
    EXPECT_EQ(info.kind, palmFileKindPRC);

    PalmFileRscInfoType rsc;
    const void* data = nullptr;
    ASSERT_EQ(PalmFileRscRead(handle, 1, &rsc, &data), palmFileErrNone);
    EXPECT_EQ(rsc.type, fourCC("tAIB"));
    EXPECT_EQ(rsc.id, 1000);
    EXPECT_EQ(std::string(static_cast<const char*>(data), rsc.dataSize), "app icon");

    EXPECT_EQ(PalmFileClose(handle), palmFileErrNone);

    // Wrong arguments are answered, not acted on.
    ASSERT_EQ(PalmFileOpen(path.c_str(), &handle), palmFileErrNone);
    EXPECT_EQ(PalmFileRscInfo(handle, 6, &rsc), palmFileErrParam);
    EXPECT_EQ(PalmFileRscInfo(handle, 0, nullptr), palmFileErrParam);
    EXPECT_EQ(PalmFileRscRead(handle, 0, &rsc, nullptr), palmFileErrParam);
    EXPECT_EQ(PalmFileInfo(nullptr, &info), palmFileErrParam);
    EXPECT_EQ(PalmFileClose(handle), palmFileErrNone);
    EXPECT_EQ(PalmFileStreamOpen(nullptr, &handle), palmFileErrParam);
    EXPECT_EQ(handle, nullptr); // the handle out-parameter is cleared even then
    EXPECT_EQ(PalmFileClose(nullptr), palmFileErrParam);
    EXPECT_EQ(PalmFileOpen((folder.path() / "none.pdb").string().c_str(), &handle), palmFileErrOpen);
}

TEST(PalmFileReader, AFailedReadSticksToTheHandleAndLeavesTheIconEmpty)
{
    PrcBuilder b;
    b.resources = {{"Tbmp", 1, "aaaa"}, {"Tbmp", 2, "bbbbbbbb"}};
    Stream stream(b.build());
    PalmFileHandle handle = nullptr;
    ASSERT_EQ(PalmFileStreamOpen(stream.get(), &handle), palmFileErrNone);

    // The file shrinks after it was validated: the read stops at the real end instead of running past it.
    stream.truncate(off_t(b.build().size() - 3));
    CIconResource first, second;
    EXPECT_EQ(first.Init(handle, 0), palmFileErrNone);
    EXPECT_EQ(bytesOf(&first), "aaaa");
    EXPECT_EQ(second.Init(handle, 1), palmFileErrIO);
    EXPECT_EQ(second.GetBytes(), nullptr);
    EXPECT_EQ(second.GetByteCount(), 0u);

    PalmFileInfoType info;
    PalmFileRscInfoType rsc;
    EXPECT_EQ(PalmFileInfo(handle, &info), palmFileErrIO);
    EXPECT_EQ(PalmFileRscInfo(handle, 0, &rsc), palmFileErrIO);
    EXPECT_EQ(PalmFileClose(handle), palmFileErrNone); // the stream handed in stays open for its owner to close
}

TEST(PalmFileReader, AResourceThatLostItsDataAfterOpeningIsRefused)
{
    PrcBuilder b;
    b.resources = {{"Tbmp", 1, "aaaa"}, {"Tbmp", 2, "bbbb"}};
    Stream stream(b.build());
    PalmFileHandle handle = nullptr;
    ASSERT_EQ(PalmFileStreamOpen(stream.get(), &handle), palmFileErrNone);

    stream.overwrite(off_t(PrcBuilder::entryOffsetAt(1)), std::string(4, '\0'));
    PalmFileRscInfoType rsc;
    EXPECT_EQ(PalmFileRscInfo(handle, 1, &rsc), palmFileErrInvalid);
    EXPECT_EQ(PalmFileRscInfo(handle, 0, &rsc), palmFileErrInvalid); // the handle keeps the error
    EXPECT_EQ(PalmFileClose(handle), palmFileErrNone);
}

} // namespace
