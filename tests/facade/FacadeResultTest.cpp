#include "facade/FacadeResultCodes.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

// The integers are what older callers and stored results know, so they must never move; the printed form names the
// enumerator and its integer.
namespace {

struct ResultCase {
    FacadeResult result;
    int integer;
    const char* printed;
};

const ResultCase kResultCases[] = {
    {FacadeResult::Success, 0, "Success (0)"},
    {FacadeResult::AlreadyExists, 1, "AlreadyExists (1)"},
    {FacadeResult::NoSuchUser, 2, "NoSuchUser (2)"},
    {FacadeResult::BadInput, 3, "BadInput (3)"},
    {FacadeResult::NoNewItem, 7, "NoNewItem (7)"},
    {FacadeResult::OlderThanStored, 11, "OlderThanStored (11)"},
    {FacadeResult::TooLarge, 12, "TooLarge (12)"},
    {FacadeResult::CategoryCreated, -1, "CategoryCreated (-1)"},
    {FacadeResult{42}, 42, "unknown (42)"},
};

TEST(FacadeResultTest, KeepsItsIntegersAndPrintsItsName)
{
    for (const ResultCase& c : kResultCases) {
        std::ostringstream out;
        out << c.result;
        EXPECT_EQ(static_cast<int>(c.result), c.integer) << c.printed;
        EXPECT_EQ(out.str(), c.printed);
    }
}

} // namespace
