#include "portable/MacRoman.h"

#include <gtest/gtest.h>

namespace {

TEST(MacRoman, EveryByteDecodesAndEncodesBackToItself)
{
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all.push_back(static_cast<char>(byte));
    const std::u16string text = MacRoman::decode(all);
    ASSERT_EQ(text.size(), 256u);
    const auto bytes = MacRoman::encode(text);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, all);
}

TEST(MacRoman, KnownCharactersOfTheHighHalf)
{
    struct Case {
        unsigned char byte;
        char32_t ch;
    };
    for (const Case c : {Case{0x41, U'A'}, Case{0x80, U'Ä'}, Case{0x8E, U'é'}, Case{0xA5, U'•'}, Case{0xCA, U'\u00A0'},
             Case{0xDB, U'€'}, Case{0xF0, U'\uF8FF'}, Case{0xFF, U'ˇ'}}) {
        EXPECT_EQ(MacRoman::decodeByte(c.byte), c.ch) << int(c.byte);
        EXPECT_EQ(MacRoman::encodeChar(c.ch), c.byte) << int(c.byte);
    }
}

TEST(MacRoman, CharactersOutsideTheEncodingCannotBeRepresented)
{
    EXPECT_FALSE(MacRoman::encodeChar(U'Ж').has_value());
    EXPECT_FALSE(MacRoman::encodeChar(U'😀').has_value());
    EXPECT_FALSE(MacRoman::encode(u"caf\u00e9 \u0416").has_value());
    EXPECT_FALSE(MacRoman::encode(u"\U0001F600").has_value()); // a surrogate pair
    EXPECT_EQ(MacRoman::encode(u"caf\u00e9"), std::string("caf\x8E"));
}

} // namespace
