#include "portable/PalmBitmap.h"
#include "portable/IconResource.h"
#include "portable/PalmBitmapFamily.h"
#include "portable/PalmBitmapPixels.h"
#include "portable/PalmBitmapWriter.h"
#include "portable/PalmColorTables.h"

#include "support/PalmBitmapBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <span>

namespace {

using RGB = PalmBitmapBuilder::RGB;

std::span<const std::uint8_t> asBytes(const std::string& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

struct Decoded {
    PalmBitmapError error;
    std::unique_ptr<CBitmap> bitmap;
};

Decoded decode(const std::string& resource)
{
    Decoded result;
    result.error = CreateBitmapFromPalm(asBytes(resource), result.bitmap);
    return result;
}

RGB colourAt(const CBitmap& bitmap, std::uint32_t x, std::uint32_t y)
{
    const std::uint8_t* pixel = bitmap.PixelAt(x, y);
    return {pixel[0], pixel[1], pixel[2]};
}

std::vector<RGB> rowColours(const CBitmap& bitmap, std::uint32_t y = 0)
{
    std::vector<RGB> colours;
    for (std::uint32_t x = 0; x < bitmap.GetWidth(); ++x)
        colours.push_back(colourAt(bitmap, x, y));
    return colours;
}

constexpr RGB kWhite = {0xFF, 0xFF, 0xFF};
constexpr RGB kBlack = {0, 0, 0};
constexpr RGB kRed = {0xFF, 0, 0};
constexpr RGB kGreen = {0, 0xFF, 0};

// --- Colour tables and depths ---

struct IndexedCase {
    const char* name;
    std::uint8_t pixelSize;
    std::uint16_t width;
    std::vector<std::uint8_t> row;
    std::optional<std::vector<RGB>> ownTable;
    std::vector<RGB> expected;
};

const IndexedCase kIndexedCases[] = {
    {"OneBitDefault", 1, 4, {0b1010'0000}, {}, {kBlack, kWhite, kBlack, kWhite}},
    {"TwoBitsDefault", 2, 4, {0b00'01'10'11}, {}, {kWhite, {0xAA, 0xAA, 0xAA}, {0x55, 0x55, 0x55}, kBlack}},
    {"FourBitsDefault", 4, 4, {0x0F, 0x5A}, {}, {kWhite, kBlack, {0xAA, 0xAA, 0xAA}, {0x55, 0x55, 0x55}}},
    {"EightBitsSystemPalette", 8, 4, {1, 108, 215, 230}, {},
        {{0xFF, 0xCC, 0xFF}, {0xFF, 0xFF, 0x66}, {0x11, 0x11, 0x11}, kBlack}},
    {"OneBitOwnTable", 1, 3, {0b0110'0000}, std::vector<RGB>{kRed, kGreen}, {kRed, kGreen, kGreen}},
    {"FourBitsOwnTable", 4, 2, {0x10}, std::vector<RGB>{kRed, kGreen}, {kGreen, kRed}},
    // An index beyond the table's end draws black.
    {"EightBitsOwnShortTable", 8, 3, {0, 1, 5}, std::vector<RGB>{kRed, kGreen}, {kRed, kGreen, kBlack}},
};

class IndexedBitmapTest : public testing::TestWithParam<IndexedCase> { };

TEST_P(IndexedBitmapTest, PixelsTakeTheirColoursFromTheTable)
{
    const IndexedCase& c = GetParam();
    PalmBitmapBuilder b;
    b.version = 1; // no transparent colour
    b.width = c.width;
    b.height = 2;
    b.pixelSize = c.pixelSize;
    b.rowBytes = std::uint16_t(c.row.size());
    b.colorTable = c.ownTable;
    b.data = c.row;
    b.data.insert(b.data.end(), c.row.begin(), c.row.end());

    const Decoded d = decode(b.build());
    ASSERT_EQ(d.error, PalmBitmapError::None);
    EXPECT_EQ(rowColours(*d.bitmap, 0), c.expected);
    EXPECT_EQ(rowColours(*d.bitmap, 1), c.expected);
    EXPECT_FALSE(d.bitmap->GetTransparentColor());
    for (std::uint32_t x = 0; x < c.width; ++x)
        EXPECT_EQ(d.bitmap->PixelAt(x, 1)[3], 0xFF);
}

INSTANTIATE_TEST_SUITE_P(Table, IndexedBitmapTest, testing::ValuesIn(kIndexedCases),
    [](const testing::TestParamInfo<IndexedCase>& param) { return std::string(param.param.name); });

TEST(PalmColorTables, SystemPaletteEndsInItsFixedColoursAndBlack)
{
    const auto palette = PalmSystemPalette();
    EXPECT_EQ(palette[0], (PalmRGB{0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(palette[107], (PalmRGB{0x00, 0x00, 0x99}));
    EXPECT_EQ(palette[224], (PalmRGB{0xEE, 0xEE, 0xEE}));
    EXPECT_EQ(palette[225], (PalmRGB{0xC0, 0xC0, 0xC0}));
    EXPECT_EQ(palette[229], (PalmRGB{0x00, 0x80, 0x80}));
    EXPECT_EQ(palette[255], (PalmRGB{}));
    EXPECT_TRUE(PalmDefaultColorTable(16).empty());
}

TEST(PalmBitmap, DirectDepthsReadTheirComponents)
{
    PalmBitmapBuilder b16;
    b16.width = 2;
    b16.rowBytes = 4;
    b16.pixelSize = 16;
    b16.data = {0xF8, 0x00, 0x84, 0x10}; // FF0000, then 16-32-16 widened to 84 82 84
    Decoded d = decode(b16.build());
    ASSERT_EQ(d.error, PalmBitmapError::None);
    EXPECT_EQ(rowColours(*d.bitmap), (std::vector<RGB>{kRed, {0x84, 0x82, 0x84}}));

    PalmBitmapBuilder b24 = b16;
    b24.pixelSize = 24;
    b24.rowBytes = 6;
    b24.data = {1, 2, 3, 4, 5, 6};
    d = decode(b24.build());
    ASSERT_EQ(d.error, PalmBitmapError::None);
    EXPECT_EQ(rowColours(*d.bitmap), (std::vector<RGB>{{1, 2, 3}, {4, 5, 6}}));

    PalmBitmapBuilder b32 = b16;
    b32.pixelSize = 32;
    b32.rowBytes = 8;
    b32.data = {9, 1, 2, 3, 9, 4, 5, 6};
    d = decode(b32.build());
    ASSERT_EQ(d.error, PalmBitmapError::None);
    EXPECT_EQ(rowColours(*d.bitmap), (std::vector<RGB>{{1, 2, 3}, {4, 5, 6}}));
}

// --- The 16-bit writer and the way back ---

TEST(PalmBitmapWriter, SixteenBitBitmapDecodesToTheSamePixels)
{
    // Colours 5-6-5 can carry exactly once widened.
    const std::vector<RGB> colours = {kRed, kGreen, {0, 0, 0xFF}, kWhite, kBlack, {0x84, 0x82, 0x84}};
    std::unique_ptr<CBitmap> source = CBitmap::Create(3, 2);
    ASSERT_TRUE(source);
    for (std::uint32_t i = 0; i < 6; ++i) {
        std::uint8_t* pixel = source->PixelAt(i % 3, i / 3);
        pixel[0] = colours[i][0];
        pixel[1] = colours[i][1];
        pixel[2] = colours[i][2];
        pixel[3] = 0xFF;
    }

    std::vector<std::uint8_t> resource;
    ASSERT_EQ(CreateFlatV2_16_Bitmap(*source, resource), PalmBitmapError::None);
    ASSERT_EQ(resource.size(), 16u + 2 * 3 * 2);
    EXPECT_EQ(std::vector<std::uint8_t>(resource.begin(), resource.begin() + 10),
        (std::vector<std::uint8_t>{0, 3, 0, 2, 0, 6, 0, 0, 16, 2}));
    EXPECT_EQ(ReadPalmPixel16(resource.data() + 16, 0), 0xF800); // big-endian red
    EXPECT_EQ(resource[16], 0xF8);

    std::unique_ptr<CBitmap> back;
    ASSERT_EQ(CreateBitmapFromPalm(resource, back), PalmBitmapError::None);
    EXPECT_FALSE(back->GetTransparentColor()); // version 2 at 16 bits without direct colour
    for (std::uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(colourAt(*back, i % 3, i / 3), colours[i]) << i;
        EXPECT_EQ(back->PixelAt(i % 3, i / 3)[3], 0xFF);
    }
}

TEST(PalmBitmapWriter, DesktopRowsAreLittleEndian)
{
    std::vector<std::uint8_t> rows16(4);
    WriteWinPixel16(rows16.data(), 0, 0xF800);
    WriteWinPixel16(rows16.data(), 1, 0x001F);
    EXPECT_EQ(rows16[0], 0x00);
    EXPECT_EQ(rows16[1], 0xF8);
    std::unique_ptr<CBitmap> bitmap;
    ASSERT_EQ(CreateBitmapFromWin(rows16, 2, 1, 4, 16, bitmap), PalmBitmapError::None);
    EXPECT_EQ(rowColours(*bitmap), (std::vector<RGB>{kRed, {0, 0, 0xFF}}));

    std::vector<std::uint8_t> rows32(8);
    WriteWinPixel32(rows32.data(), 1, 0x80102030); // alpha 80, red 10, green 20, blue 30
    EXPECT_EQ(ReadWinPixel32(rows32.data(), 1), 0x80102030u);
    ASSERT_EQ(CreateBitmapFromWin(rows32, 2, 1, 8, 32, bitmap), PalmBitmapError::None);
    EXPECT_EQ(colourAt(*bitmap, 1, 0), (RGB{0x10, 0x20, 0x30}));
    EXPECT_EQ(bitmap->PixelAt(1, 0)[3], 0x80);

    EXPECT_EQ(CreateBitmapFromWin(rows32, 2, 2, 8, 32, bitmap), PalmBitmapError::Malformed); // rows missing
    EXPECT_EQ(CreateBitmapFromWin(rows32, 2, 1, 8, 24, bitmap), PalmBitmapError::Malformed);
}

// --- Compression ---

struct CompressionCase {
    const char* name;
    PalmBitmapBuilder member;
    std::vector<std::uint8_t> expectedBits;
};

PalmBitmapBuilder compressedMember(std::uint8_t version, PalmCompression kind, std::uint16_t width,
    std::uint8_t pixelSize, std::vector<std::uint8_t> data)
{
    PalmBitmapBuilder b;
    b.version = version;
    b.width = width;
    b.height = 2;
    b.pixelSize = pixelSize;
    b.rowBytes = std::uint16_t(width * pixelSize / 8);
    b.compression = std::uint8_t(kind);
    b.compressed = true;
    b.data = std::move(data);
    return b;
}

const std::vector<std::uint8_t> kTenByTwo = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2, 3, 99, 5, 6, 7, 8, 9, 10};

const CompressionCase kCompressionCases[] = {
    // Row 1: all eight, then the last two; row 2 takes the row above but for its fourth byte.
    {"ScanLine",
        compressedMember(
            2, PalmCompression::ScanLine, 10, 8, {0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 0xC0, 9, 10, 0x10, 99, 0x00}),
        kTenByTwo},
    {"ScanLineVersion1",
        compressedMember(1, PalmCompression::None, 10, 8, {0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 0xC0, 9, 10, 0x10, 99, 0x00}),
        kTenByTwo},
    {"RunLength", compressedMember(2, PalmCompression::RunLength, 5, 8, {3, 7, 2, 9, 5, 4}),
        {7, 7, 7, 9, 9, 4, 4, 4, 4, 4}},
    {"RunLengthVersion3", compressedMember(3, PalmCompression::RunLength, 5, 8, {3, 7, 2, 9, 5, 4}),
        {7, 7, 7, 9, 9, 4, 4, 4, 4, 4}},
    // Three repeats of F800 and one copied value per row.
    {"PackBits",
        compressedMember(2, PalmCompression::PackBits, 4, 16,
            {0xFE, 0xF8, 0x00, 0x00, 0x00, 0x1F, 0x01, 0x12, 0x34, 0x56, 0x78, 0xFF, 0xAB, 0xCD}),
        {0xF8, 0, 0xF8, 0, 0xF8, 0, 0, 0x1F, 0x12, 0x34, 0x56, 0x78, 0xAB, 0xCD, 0xAB, 0xCD}},
};

class CompressionTest : public testing::TestWithParam<CompressionCase> { };

TEST_P(CompressionTest, DecompressesIntoWholeRows)
{
    const std::string resource = GetParam().member.build();
    BitmapSpec spec;
    ASSERT_EQ(GetPalmBitmapBits(asBytes(resource), spec), PalmBitmapError::None);
    EXPECT_EQ(spec.bits, GetParam().expectedBits);
}

INSTANTIATE_TEST_SUITE_P(Table, CompressionTest, testing::ValuesIn(kCompressionCases),
    [](const testing::TestParamInfo<CompressionCase>& param) { return std::string(param.param.name); });

// --- Transparency ---

struct TransparencyCase {
    const char* name;
    std::uint8_t version;
    std::uint8_t pixelSize;
    std::uint8_t transparentIndex;
    std::uint32_t transparentValue;
    std::optional<RGB> direct;
    std::optional<RGB> expected;
};

const TransparencyCase kTransparencyCases[] = {
    {"Version0HasNone", 0, 8, 0, 0, {}, {}},
    {"Version1HasNone", 1, 8, 0, 0, {}, {}},
    {"Version2IndexedFromSystemPalette", 2, 8, 1, 0, {}, RGB{0xFF, 0xCC, 0xFF}},
    {"Version2IndexedIgnoresOwnTable", 2, 4, 215, 0, {}, RGB{0x11, 0x11, 0x11}},
    {"Version2DirectWithoutInfoHasNone", 2, 16, 0, 0, {}, {}},
    {"Version2DirectFromInfo", 2, 16, 0, 0, RGB{0x10, 0x20, 0x30}, RGB{0x10, 0x20, 0x30}},
    {"Version3DirectAs565", 3, 16, 0, 0xF800, {}, kRed},
    {"Version3IndexedFromSystemPalette", 3, 8, 0, 108, {}, RGB{0xFF, 0xFF, 0x66}},
    {"Version3IndexBeyondPaletteHasNone", 3, 8, 0, 300, {}, {}},
};

class TransparencyTest : public testing::TestWithParam<TransparencyCase> { };

TEST_P(TransparencyTest, TransparentColourFollowsTheVersion)
{
    const TransparencyCase& c = GetParam();
    PalmBitmapBuilder b;
    b.version = c.version;
    b.pixelSize = c.pixelSize;
    b.rowBytes = 4;
    b.transparentIndex = c.transparentIndex;
    b.transparentValue = c.transparentValue;
    b.directTransparent = c.direct;
    b.data = {0, 0, 0, 0};
    BitmapSpec spec;
    ASSERT_EQ(GetPalmBitmapBits(asBytes(b.build()), spec), PalmBitmapError::None);
    const std::optional<PalmRGB> colour = HasTransparencyColor(spec);
    ASSERT_EQ(colour.has_value(), c.expected.has_value());
    if (colour) {
        EXPECT_EQ((RGB{colour->red, colour->green, colour->blue}), *c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TransparencyTest, testing::ValuesIn(kTransparencyCases),
    [](const testing::TestParamInfo<TransparencyCase>& param) { return std::string(param.param.name); });

TEST(PalmBitmap, PixelsOfTheTransparentColourAreClear)
{
    PalmBitmapBuilder b = PalmBitmapBuilder::eightBit(3, 1, {1, 0, 1});
    b.transparentIndex = 1;
    const Decoded d = decode(b.build());
    ASSERT_EQ(d.error, PalmBitmapError::None);
    ASSERT_TRUE(d.bitmap->GetTransparentColor());
    EXPECT_EQ(d.bitmap->PixelAt(0, 0)[3], 0);
    EXPECT_EQ(d.bitmap->PixelAt(1, 0)[3], 0xFF);
    EXPECT_EQ(d.bitmap->PixelAt(2, 0)[3], 0);
}

// --- Families ---

PalmBitmapBuilder square(std::uint8_t version, std::uint16_t side)
{
    PalmBitmapBuilder b =
        PalmBitmapBuilder::eightBit(side, side, std::vector<std::uint8_t>(std::size_t(side) * side, 0));
    b.version = version;
    return b;
}

class PalmBitmapFamilyTest : public testing::Test {
protected:
    // Low density 8 and 16, the marker, high density 32 and another 32.
    const std::string family = PalmBitmapFamilyBuilder{
        {square(1, 8), square(2, 16), palmBitmapMarker(), square(3, 32),
            square(3, 32)}}.build();
    const std::vector<std::size_t> members = PalmBitmapFamilyMembers(asBytes(family));
};

TEST_F(PalmBitmapFamilyTest, WalkStepsOverTheMarker)
{
    ASSERT_EQ(members.size(), 4u);
    for (std::size_t i = 0; i < members.size(); ++i) {
        PalmBitmapType header;
        ASSERT_EQ(ReadPalmBitmapHeader(asBytes(family).subspan(members[i]), header), PalmBitmapError::None);
        EXPECT_FALSE(header.IsMarker());
        const std::uint16_t widths[] = {8, 16, 32, 32};
        EXPECT_EQ(header.width, widths[i]);
    }
}

TEST_F(PalmBitmapFamilyTest, WidestIsTheFirstOfEquallyWideMembers)
{
    EXPECT_EQ(GetBiggestBitmap(asBytes(family)), members[2]);
}

TEST_F(PalmBitmapFamilyTest, BestFitKeepsFittingMembersUntilOneDoesNot)
{
    const struct {
        CRect rect;
        std::size_t member;
        bool fits;
    } cases[] = {
        {{0, 0, 20, 20}, 1, true}, {{10, 10, 26, 26}, 1, true}, // exactly 16 by 16
        {{0, 0, 100, 100}, 3, true}, {{0, 0, 4, 4}, 0, false}, // nothing fits: the first member
        {{0, 0, 100, 12}, 0, true}, // the 16-wide one is too tall
    };
    for (const auto& c : cases) {
        const auto best = GetBestBitmap(asBytes(family), c.rect);
        ASSERT_TRUE(best);
        EXPECT_EQ(best->first, members[c.member]) << c.rect.right;
        EXPECT_EQ(best->second, c.fits) << c.rect.right;
    }
}

TEST(PalmBitmapFamily, WalkStopsAtAnOffsetBeyondTheResourceOrAnUnreadableMember)
{
    PalmBitmapBuilder first = square(2, 4);
    first.nextOffset = 4000;
    EXPECT_EQ(PalmBitmapFamilyMembers(asBytes(first.build())).size(), 1u);

    std::string twoThenJunk = PalmBitmapFamilyBuilder{{square(2, 4), square(2, 4)}}.build();
    twoThenJunk[9] = 9; // the first member's version
    EXPECT_TRUE(PalmBitmapFamilyMembers(asBytes(twoThenJunk)).empty());
    EXPECT_FALSE(GetBiggestBitmap(asBytes(twoThenJunk)));

    EXPECT_TRUE(PalmBitmapFamilyMembers(asBytes(palmBitmapMarker())).empty());
}

TEST(IconResource, FitsAndDrawsThroughTheFamily)
{
    struct RecordingDC : CDC {
        void DrawBitmap(const CBitmap& bitmap, const CRect& rect) override
        {
            widths.push_back(bitmap.GetWidth());
            rects.push_back(rect);
        }
        std::vector<std::uint32_t> widths;
        std::vector<CRect> rects;
    };
    CIconResourceList list;
    readIcons(list, iconFileWith({PalmBitmapFamilyBuilder{{square(1, 8), square(2, 16)}}.build(), "junk"}));
    ASSERT_EQ(list.GetCount(), 2u);
    const CIconResource& icon = *list.GetIconByIndex(0);
    EXPECT_TRUE(icon.HasIconToFit({0, 0, 8, 8}));
    EXPECT_FALSE(icon.HasIconToFit({0, 0, 7, 8}));

    RecordingDC dc;
    EXPECT_EQ(icon.Draw(dc, {1, 2, 3, 4}), PalmBitmapError::None);
    EXPECT_EQ(dc.widths, std::vector<std::uint32_t>{16});
    EXPECT_EQ(dc.rects.at(0).left, 2);

    const CIconResource& junk = *list.GetIconByIndex(1);
    EXPECT_FALSE(junk.HasIconToFit({0, 0, 100, 100}));
    EXPECT_EQ(junk.Draw(dc, {0, 0, 100, 100}), PalmBitmapError::Malformed);
    EXPECT_EQ(CIconResource().Draw(dc, {0, 0, 100, 100}), PalmBitmapError::Malformed);
    EXPECT_EQ(dc.widths.size(), 1u);
}

// --- Malformed resources ---

struct MalformedCase {
    const char* name;
    std::string resource;
    PalmBitmapError expected;
};

std::string with(const std::function<void(PalmBitmapBuilder&)>& change)
{
    PalmBitmapBuilder b = PalmBitmapBuilder::eightBit(4, 2, std::vector<std::uint8_t>(8, 1));
    change(b);
    return b.build();
}

std::string truncatedBitmap(std::string bytes, std::size_t by)
{
    bytes.resize(bytes.size() - by);
    return bytes;
}

std::vector<MalformedCase> malformedCases()
{
    const auto compressed = [](PalmCompression kind, std::vector<std::uint8_t> data) {
        return [kind, data](PalmBitmapBuilder& b) {
            b.compressed = true;
            b.compression = std::uint8_t(kind);
            b.data = data;
        };
    };
    std::string sizeBeyond = with(compressed(PalmCompression::RunLength, {4, 1, 4, 1}));
    sizeBeyond[17] = char(40); // the size field claims more than the resource holds
    std::string sizeBelowItself = with(compressed(PalmCompression::RunLength, {4, 1, 4, 1}));
    sizeBelowItself[17] = char(1);
    return {
        {"ShorterThanAHeader", std::string(10, '\0'), PalmBitmapError::Malformed},
        {"VersionAbove3", with([](auto& b) { b.version = 4; }), PalmBitmapError::Version},
        {"Version3ShorterThanItsHeader", with([](auto& b) { b.version = 3; }).substr(0, 20),
            PalmBitmapError::Malformed},
        {"ColourTableAndDirectColour", with([](auto& b) { b.extraFlags = 0x4400; }), PalmBitmapError::Malformed},
        {"ColourTableBeyondTheEnd",
            truncatedBitmap(with([](auto& b) {
                b.colorTable = std::vector<RGB>(3);
                b.data.clear();
            }),
                1),
            PalmBitmapError::Malformed},
        {"DirectInfoBeyondTheEnd", with([](auto& b) {
             b.pixelSize = 16;
             b.extraFlags = 0x0400;
             b.data = {0, 0, 0};
         }),
            PalmBitmapError::Malformed},
        {"PixelsBeyondTheEnd", truncatedBitmap(with([](auto&) {}), 1), PalmBitmapError::Malformed},
        {"RowShorterThanItsPixels", with([](auto& b) { b.rowBytes = 3; }), PalmBitmapError::Malformed},
        {"NoPixels", with([](auto& b) { b.width = 0; }), PalmBitmapError::Malformed},
        {"OverFourMillionPixels", with([](auto& b) {
             b.width = 2001;
             b.height = 2000;
             b.rowBytes = 2001;
         }),
            PalmBitmapError::NoMemory},
        // Few pixels in rows far wider than they need: the rows alone would be more than 16 MB.
        {"RowsOfMoreBytesThanFourMillionPixelsAt32Bits", with([&compressed](auto& b) {
             b.width = 1;
             b.height = 400;
             b.rowBytes = 40002;
             compressed(PalmCompression::RunLength, {4, 1, 4, 1})(b);
         }),
            PalmBitmapError::NoMemory},
        {"SizeFieldBeyondTheEnd", sizeBeyond, PalmBitmapError::Malformed},
        {"SizeFieldBelowItself", sizeBelowItself, PalmBitmapError::Malformed},
        {"SizeFieldMissing", truncatedBitmap(with(compressed(PalmCompression::RunLength, {})), 2),
            PalmBitmapError::Malformed},
        {"ScanLineEndsEarly", with(compressed(PalmCompression::ScanLine, {0xF0, 1, 2, 3, 4, 0x80})),
            PalmBitmapError::Malformed},
        {"RunPastTheRow", with(compressed(PalmCompression::RunLength, {5, 1, 3, 1})), PalmBitmapError::Malformed},
        {"RunLengthEndsEarly", with(compressed(PalmCompression::RunLength, {4, 1, 2})), PalmBitmapError::Malformed},
        {"PackBitsRepeatPastTheRow", with(compressed(PalmCompression::PackBits, {0xFD, 1, 1})),
            PalmBitmapError::Malformed},
        {"PackBitsCopyPastTheEnd", with(compressed(PalmCompression::PackBits, {0x01, 1, 1, 1})),
            PalmBitmapError::Malformed},
        {"PackBitsOddRow", with([](auto& b) {
             b.width = 3;
             b.rowBytes = 3;
             b.compressed = true;
             b.compression = 2;
             b.data = {0xFF, 1, 1};
         }),
            PalmBitmapError::Malformed},
        {"UnknownCompression", with(compressed(PalmCompression(7), {4, 1, 4, 1})), PalmBitmapError::Malformed},
    };
}

TEST(PalmBitmap, MalformedResourcesAnswerErrorsAndAllocateNothing)
{
    for (const MalformedCase& c : malformedCases()) {
        const Decoded d = decode(c.resource);
        EXPECT_EQ(d.error, c.expected) << c.name;
        EXPECT_FALSE(d.bitmap) << c.name;
    }
    // Every proper prefix of a good compressed member is refused as well.
    const std::string good = with([](auto& b) {
        b.compressed = true;
        b.compression = 0;
        b.data = {0xF0, 1, 2, 3, 4, 0x08, 5};
    });
    ASSERT_EQ(decode(good).error, PalmBitmapError::None);
    for (std::size_t length = 0; length < good.size(); ++length)
        EXPECT_NE(decode(good.substr(0, length)).error, PalmBitmapError::None) << length;
}

} // namespace
