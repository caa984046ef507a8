#include "portable/CStringArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> contents(const CStringArray& array)
{
    std::vector<std::string> strings;
    for (std::int16_t i = 0; i < array.GetSize(); ++i)
        strings.emplace_back(array.GetAt(i));
    return strings;
}

using Strings = std::vector<std::string>;

TEST(CStringArray, AddAndGetAt)
{
    CStringArray array;
    EXPECT_EQ(array.GetSize(), 0);
    EXPECT_EQ(array.GetAt(0), nullptr);

    array.Add("one").Add("").Add(nullptr).Add("four");
    EXPECT_EQ(array.GetSize(), 4);
    EXPECT_EQ(contents(array), (Strings{"one", "", "", "four"}));
    EXPECT_EQ(array.GetAt(-1), nullptr);
    EXPECT_EQ(array.GetAt(4), nullptr);
}

TEST(CStringArray, SetAt)
{
    CStringArray array;
    array.Add("one").Add("two").Add("three");
    array.SetAt(0, "uno dos");
    array.SetAt(2, "3");
    array.SetAt(1, nullptr);
    EXPECT_EQ(contents(array), (Strings{"uno dos", "", "3"}));

    array.SetAt(-1, "x");
    array.SetAt(3, "x");
    EXPECT_EQ(contents(array), (Strings{"uno dos", "", "3"}));

    array.Add("four"); // the block is locked again and still grows
    EXPECT_EQ(contents(array), (Strings{"uno dos", "", "3", "four"}));
}

TEST(CStringArray, AddCopiesNothingWhenTheBlockCannotGrow)
{
    CStringArray array;
    array.Add("kept");
    MemSetAllocationFailure(true);
    array.Add("lost");
    MemSetAllocationFailure(false);
    EXPECT_EQ(contents(array), (Strings{"kept"}));

    // 65,001 bytes, then at most 534 more (a 533-byte string and its zero).
    CStringArray big;
    big.Add(std::string(65000, 'a').c_str());
    big.Add(std::string(534, 'b').c_str());
    EXPECT_EQ(big.GetSize(), 1);
    big.Add(std::string(533, 'c').c_str());
    EXPECT_EQ(big.GetSize(), 2);
    EXPECT_EQ(std::string(big.GetAt(1)), std::string(533, 'c'));
}

} // namespace
