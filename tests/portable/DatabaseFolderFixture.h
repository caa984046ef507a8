#pragma once

#include "portable/CTessarinDatabase.h"
#include "portable/DatabaseFile.h"
#include "portable/MemHandle.h"
#include "portable/TessarinDatabaseFormat.h"
#include "support/DatabaseImageBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

// A fresh folder for one test's database file. Removes the folder, any installed file fault and any forced
// allocation failure afterwards.
class DatabaseFolderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tdb-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }

    void TearDown() override
    {
        DBFileSetFaultHookForTesting({});
        MemSetAllocationFailure(false);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    const std::string& folder() const { return m_folder; }
    std::string path(const std::string& name) const { return m_folder + "/" + name; }
    std::string dbPath() const { return path(kDBFileName); }

    void writeDatabase(const dbimage::Image& image) { ASSERT_TRUE(dbimage::WriteFileBytes(dbPath(), Build(image))); }
    dbimage::Bytes databaseBytes() const { return dbimage::ReadFileBytes(dbPath()); }

    // The names in the folder.
    std::set<std::string> entries() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    ino_t inode(const std::string& file) const
    {
        struct stat info { };
        return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
    }

private:
    std::string m_folder;
};

// A database file of `count` items that are headers only (body length 0), the smallest items a chain can hold.
inline dbimage::Bytes HeaderOnlyItems(std::size_t count, dbimage::ByteOrder order = dbimage::HostOrder())
{
    dbimage::Image image;
    image.order = order;
    dbimage::Bytes bytes = Build(image);
    dbimage::Item item = dbimage::Category("");
    item.bodyLengthOverride = 0;
    dbimage::Bytes header = dbimage::BuildItem(item, order);
    header.resize(kDBItemHeaderSize);
    for (std::size_t i = 0; i < count; ++i)
        bytes.insert(bytes.end(), header.begin(), header.end());
    return bytes;
}

// A body string of an item as the table holds it.
inline std::string BodyString(const DBRecord* item, int index)
{
    const auto* cursor = reinterpret_cast<const char*>(DBRecordBody(item));
    for (int i = 0; i < index; ++i)
        cursor += std::strlen(cursor) + 1;
    return cursor;
}

// The items of the table in table order.
inline std::vector<DBRecord*> items(const CTessarinDatabase& db)
{
    std::vector<DBRecord*> result;
    DBRecord* item = nullptr;
    for (std::uint16_t cursor = 0; db.GetNextRecord(&cursor, &item); ++cursor)
        result.push_back(item);
    return result;
}
