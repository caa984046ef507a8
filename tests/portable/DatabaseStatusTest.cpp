#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <string>

#include "portable/DatabaseFile.h"
#include "portable/DatabaseStatus.h"
#include "portable/TessarinDatabaseFormat.h"

namespace {

std::string printed(DatabaseStatus status)
{
    std::ostringstream out;
    out << status;
    return out.str();
}

// The integers are logged and compared by callers, so each errno must land on the same code it always did.
TEST(DatabaseStatusTest, ErrnoValuesMapToTheirCodes)
{
    struct Case {
        int error;
        DatabaseStatus status;
        int code;
    };
    const Case cases[] = {
        {0, DatabaseStatus::NoError, 0}, {ENOSPC, DatabaseStatus::DiskFull, -34},
        {EDQUOT, DatabaseStatus::DiskFull, -34}, {EFBIG, DatabaseStatus::DiskFull, -34},
        {EIO, DatabaseStatus::IOError, -36}, {ENAMETOOLONG, DatabaseStatus::BadName, -37},
        {EMFILE, DatabaseStatus::TooManyOpen, -42}, {ENOENT, DatabaseStatus::FileNotFound, -43},
        {EROFS, DatabaseStatus::VolumeLocked, -46}, {ETXTBSY, DatabaseStatus::Busy, -47},
        {EEXIST, DatabaseStatus::Duplicate, -48}, {EISDIR, DatabaseStatus::Param, -50},
        {EACCES, DatabaseStatus::Permission, -54}, {ENOMEM, DatabaseStatus::MemFull, -108},
        {ENOTDIR, DatabaseStatus::FolderNotFound, -120}, {EPIPE, DatabaseStatus::IOError, -36}, // anything not listed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const DatabaseStatus status = DBFileErrorFromErrno(c.error);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(StatusCode(status), c.code);
    }
}

TEST(DatabaseStatusTest, FileObjectCodesKeepTheirIntegers)
{
    EXPECT_EQ(StatusCode(kDBNoErr), 0);
    EXPECT_EQ(StatusCode(kDBFileNotFoundErr), -43);
    EXPECT_EQ(StatusCode(kDBMemFullErr), -108);
    EXPECT_EQ(StatusCode(kDBChainErr), -12000);
    EXPECT_EQ(StatusCode(kDBVersionErr), -12001);
    EXPECT_EQ(StatusCode(kDBReleasedErr), -12002);
}

TEST(DatabaseStatusTest, PrintsNameAndCodeOrTheCodeAlone)
{
    EXPECT_EQ(printed(DatabaseStatus::NoError), "NoError (0)");
    EXPECT_EQ(printed(DatabaseStatus::Chain), "Chain (-12000)");
    EXPECT_EQ(printed(DatabaseStatus::Released), "Released (-12002)");
    EXPECT_EQ(printed(DatabaseStatus::FolderNotFound), "FolderNotFound (-120)");
    // A code without a name is still held and shown as its integer.
    const auto unnamed = static_cast<DatabaseStatus>(-999);
    EXPECT_EQ(StatusCode(unnamed), -999);
    EXPECT_TRUE(DatabaseStatusName(unnamed).empty());
    EXPECT_EQ(printed(unnamed), "-999");
}

} // namespace
