#include "widgets/TSNButton.h"
#include "widgets/TSNButtonCell.h"
#include "widgets/TSNGreyButtonCell.h"
#include "widgets/TSNRadioButton.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Colours agree to within a 16-bit rounding step on each HSV component (hue in degrees).
void expectHsv(const QColor& actual, float hue, float saturation, float value, float alpha)
{
    const QColor hsv = actual.toHsv();
    if (hue < 0)
        EXPECT_EQ(hsv.hsvHueF(), -1.0f);
    else
        EXPECT_NEAR(hsv.hsvHueF() * 360, hue, 0.5);
    EXPECT_NEAR(hsv.hsvSaturationF(), saturation, 0.005);
    EXPECT_NEAR(hsv.valueF(), value, 0.005);
    EXPECT_NEAR(hsv.alphaF(), alpha, 0.005);
}

struct MaskCase {
    const char* name;
    QColor colour;
    float hue; // -1: no hue (a grey)
    float saturation;
    float value;
    float alpha;
};

class MaskedColor : public ::testing::TestWithParam<MaskCase> { };

TEST_P(MaskedColor, SameHueSaturationAndAlphaAtHalfTheBrightness)
{
    const MaskCase& testCase = GetParam();
    expectHsv(
        TSNButtonCell::maskedColor(testCase.colour), testCase.hue, testCase.saturation, testCase.value, testCase.alpha);
}

INSTANTIATE_TEST_SUITE_P(TSNButtonCell, MaskedColor,
    ::testing::Values(MaskCase{"Hsv", QColor::fromHsvF(200.0f / 360, 0.5f, 0.8f, 0.6f), 200, 0.5f, 0.4f, 0.6f},
        MaskCase{"Rgb", QColor::fromRgbF(1, 0, 0), 0, 1, 0.5f, 1},
        // c 0.5, k 0.2 is RGB (0.4, 0.8, 0.8): hue 180, saturation 0.5, brightness 0.8.
        MaskCase{"Cmyk", QColor::fromCmykF(0.5f, 0, 0, 0.2f), 180, 0.5f, 0.4f, 1},
        MaskCase{"Grey", QColor::fromRgbF(0.6f, 0.6f, 0.6f, 0.25f), -1, 0, 0.3f, 0.25f}),
    [](const ::testing::TestParamInfo<MaskCase>& testCase) { return std::string(testCase.param.name); });

TEST(TSNButtonCell, ANewBackgroundReplacesTheMaskedColourTheSameOneKeepsIt)
{
    TSNButtonCell cell;
    EXPECT_EQ(cell.backgroundColor(), QColor::fromRgbF(1, 1, 1, 1));
    expectHsv(cell.maskedBackgroundColor(), -1, 0, 0.5f, 1);

    const QColor blue(30, 60, 200);
    cell.setBackgroundColor(blue);
    const QColor derived = TSNButtonCell::maskedColor(blue);
    EXPECT_EQ(cell.maskedBackgroundColor(), derived);

    cell.setMaskedBackgroundColor(Qt::green);
    cell.setBackgroundColor(QColor(30, 60, 200));
    EXPECT_EQ(cell.maskedBackgroundColor(), QColor(Qt::green));

    cell.setBackgroundColor(Qt::yellow);
    EXPECT_EQ(cell.maskedBackgroundColor(), TSNButtonCell::maskedColor(Qt::yellow));
    EXPECT_FALSE(cell.isOpaque());
}

// A button drawn by a TSNButtonCell, grabbed as shown.
struct CellButton {
    TSNButton button;
    TSNButtonCell* cell;

    CellButton()
    {
        auto owned = std::make_unique<TSNButtonCell>();
        cell = owned.get();
        button.setCell(std::move(owned));
        button.resize(80, 30);
    }

    QImage grab()
    {
        button.show();
        QApplication::processEvents();
        return button.grab().toImage();
    }
};

const QColor kBackground(30, 60, 200);
const QColor kHighlighted(20, 180, 40);

struct BezelCase {
    const char* name;
    bool pressed;
    bool selected;
    bool highlightedSet;
    enum { Background, Masked, Highlighted } expected;
};

class Bezel : public ::testing::TestWithParam<BezelCase> { };

TEST_P(Bezel, FillsWithTheColourOfTheState)
{
    const BezelCase& testCase = GetParam();
    CellButton fixture;
    fixture.cell->setBackgroundColor(kBackground);
    if (testCase.highlightedSet)
        fixture.cell->setHighligtedBackgroundColor(kHighlighted);
    fixture.button.setDown(testCase.pressed);
    // The cell alone, so the selected look is seen without the button being down.
    fixture.cell->setSelected(testCase.selected);

    const QColor expected = testCase.expected == BezelCase::Background ? kBackground
        : testCase.expected == BezelCase::Masked                       ? TSNButtonCell::maskedColor(kBackground)
                                                                       : kHighlighted;
    const QImage image = fixture.grab();
    EXPECT_EQ(image.pixelColor(40, 15).rgb(), expected.rgb());
    EXPECT_EQ(image.pixelColor(10, 5).rgb(), expected.rgb());
}

INSTANTIATE_TEST_SUITE_P(TSNButtonCell, Bezel,
    ::testing::Values(BezelCase{"Normal", false, false, false, BezelCase::Background},
        BezelCase{"Pressed", true, false, false, BezelCase::Masked},
        BezelCase{"SelectedNotPressed", false, true, false, BezelCase::Masked},
        BezelCase{"NormalWithHighlightedColour", false, false, true, BezelCase::Background},
        BezelCase{"PressedWithHighlightedColour", true, false, true, BezelCase::Highlighted},
        BezelCase{"SelectedWithHighlightedColour", false, true, true, BezelCase::Highlighted}),
    [](const ::testing::TestParamInfo<BezelCase>& testCase) { return std::string(testCase.param.name); });

TEST(TSNButtonCell, BorderCoversItsWidthInsideTheFrame)
{
    CellButton fixture;
    fixture.cell->setBorderColor(Qt::red);
    fixture.cell->setBorderWidth(3);
    const QImage image = fixture.grab();
    for (int x : {0, 1, 2})
        EXPECT_EQ(image.pixelColor(x, 15), QColor(Qt::red)) << "x " << x;
    for (int y : {0, 1, 2})
        EXPECT_EQ(image.pixelColor(40, y), QColor(Qt::red)) << "y " << y;
    EXPECT_EQ(image.pixelColor(79, 15), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(40, 29), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(3, 15), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(40, 3), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(76, 15), QColor(Qt::white));
}

TEST(TSNButtonCell, ImageSitsInTheMiddleOfTheSpaceLeftOfTheTitleOrAboveIt)
{
    // ((200 - 60) / 2 - 16) / 2 + 15 = 42; (40 - 16) / 2 = 12
    EXPECT_EQ(TSNButtonCell::imageRectFor(QSizeF(200, 40), 60, QSizeF(16, 16), ButtonCell::ImagePosition::Left),
        QRectF(42, 12, 16, 16));
    // (200 - 16) / 2 = 92; (64 - 16) / 3 - 5 = 11
    EXPECT_EQ(TSNButtonCell::imageRectFor(QSizeF(200, 64), 60, QSizeF(16, 16), ButtonCell::ImagePosition::Above),
        QRectF(92, 11, 16, 16));

    CellButton fixture;
    EXPECT_TRUE(fixture.cell->imageRect(QSizeF(80, 30), 20).isEmpty());
    EXPECT_EQ(fixture.cell->titleRect(QRectF(0, 0, 80, 30), QSizeF(40, 16)), QRectF(0, 0, 80, 30));
    QImage red(10, 10, QImage::Format_ARGB32_Premultiplied);
    red.fill(Qt::red);
    fixture.button.setImage(red);
    const QRectF where = fixture.cell->imageRect(QSizeF(80, 30), 0);
    const QImage image = fixture.grab();
    EXPECT_EQ(image.pixelColor(where.center().toPoint()), QColor(Qt::red));
    // The title makes room for the image: beside it, right of its width and a gap; above it, below it.
    EXPECT_EQ(fixture.cell->titleRect(QRectF(0, 0, 80, 30), QSizeF(40, 16)), QRectF(14, 0, 66, 30));
    fixture.cell->setImagePosition(ButtonCell::ImagePosition::Above);
    // The image's top at (60 - 10) / 3 - 5, its bottom 10 further down.
    const qreal below = (60.0 - 10) / 3 - 5 + 10;
    EXPECT_EQ(fixture.cell->titleRect(QRectF(0, 0, 80, 60), QSizeF(40, 16)), QRectF(0, below, 80, 60 - below));
}

TEST(TSNButton, WithoutAFontNameTheTitleIsLeftAsSet)
{
    TSNButton button;
    QFont font = button.font();
    font.setPixelSize(17);
    button.setFont(font);
    button.setTitleColor(Qt::red);
    button.setHyperlink(false);
    button.setTitle(QStringLiteral("Keep me"));
    button.configureUI();
    EXPECT_FALSE(button.styledTitle());
    EXPECT_FALSE(button.styledAlternateTitle());
    EXPECT_EQ(button.text(), QStringLiteral("Keep me"));
    EXPECT_EQ(button.font(), font);
}

TEST(TSNButton, FontNameStylesTheTitleBlackWhenNoColourIsGiven)
{
    TSNButton button;
    button.setFontName(QStringLiteral("opensans-bold-webfont"));
    button.setFontSize(15);
    button.setAlignment(Qt::AlignLeft);
    button.setTitle(QStringLiteral("Save"));
    ASSERT_TRUE(button.styledTitle());
    EXPECT_EQ(button.titleColor(), QColor(Qt::black));
    EXPECT_EQ(button.styledTitle()->color, QColor(Qt::black));
    EXPECT_EQ(button.styledTitle()->text, QStringLiteral("Save"));
    EXPECT_EQ(button.styledTitle()->alignment, Qt::AlignLeft);
    EXPECT_EQ(button.styledTitle()->font.pixelSize(), 15);
    EXPECT_TRUE(QFontInfo(button.styledTitle()->font).family().startsWith("Open Sans"));
    EXPECT_FALSE(button.styledTitle()->underline);
    EXPECT_FALSE(button.styledAlternateTitle());

    // A set colour is kept, an alternate colour gives the alternate title, and a missing font file leaves the
    // button's own font.
    TSNButton other;
    other.setFontName(QStringLiteral("no-such-font"));
    other.setFontSize(15);
    other.setTitleColor(Qt::darkGreen);
    other.setAlternateTitleColor(Qt::darkRed);
    other.setTitle(QStringLiteral("Open"));
    ASSERT_TRUE(other.styledTitle() && other.styledAlternateTitle());
    EXPECT_EQ(other.styledTitle()->color, QColor(Qt::darkGreen));
    EXPECT_EQ(other.styledTitle()->font, other.font());
    EXPECT_EQ(other.styledAlternateTitle()->color, QColor(Qt::darkRed));
}

TEST(TSNButton, HyperlinkIsUnderlinedInTheHighlightColourWithThePointingHand)
{
    TSNButton button;
    QPalette palette = button.palette();
    palette.setColor(QPalette::Highlight, QColor(10, 100, 220));
    button.setPalette(palette);
    button.setFontName(QStringLiteral("opensans-regular-webfont"));
    button.setFontSize(13);
    button.setTitleColor(Qt::red);
    button.setHyperlink(true);
    button.setTitle(QStringLiteral("Forgot password?"));
    ASSERT_TRUE(button.styledTitle());
    EXPECT_EQ(button.styledTitle()->color, QColor(10, 100, 220));
    EXPECT_TRUE(button.styledTitle()->underline);
    EXPECT_TRUE(button.styledTitle()->font.underline());
    EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);

    button.setHyperlink(false);
    EXPECT_NE(button.cursor().shape(), Qt::PointingHandCursor);
}

TEST(TSNButton, SelectedReachesTheCellAndDrawsPressed)
{
    CellButton fixture;
    fixture.cell->setBackgroundColor(kBackground);
    fixture.button.setSelected(true);
    EXPECT_TRUE(fixture.cell->selected());
    EXPECT_TRUE(fixture.button.isDown());
    EXPECT_EQ(fixture.grab().pixelColor(40, 15).rgb(), TSNButtonCell::maskedColor(kBackground).rgb());

    fixture.button.setSelected(false);
    EXPECT_FALSE(fixture.cell->selected());
    EXPECT_FALSE(fixture.button.isDown());
    EXPECT_EQ(fixture.grab().pixelColor(40, 15).rgb(), kBackground.rgb());
}

TEST(TSNGreyButtonCell, PictureIsFittedIntoTwentyByTwenty)
{
    QImage wide(64, 32, QImage::Format_ARGB32_Premultiplied);
    wide.fill(Qt::red);
    TSNGreyButtonCell cell;
    cell.setImage(wide);
    const QImage& image = cell.image();
    ASSERT_EQ(image.size(), QSize(20, 20));
    // The picture fills rows 5 to 14; the bands above and below are empty.
    for (int y : {0, 3}) {
        EXPECT_EQ(image.pixelColor(10, y).alpha(), 0) << "y " << y;
        EXPECT_EQ(image.pixelColor(10, 19 - y).alpha(), 0) << "y " << 19 - y;
    }
    for (int y : {6, 10, 13})
        EXPECT_EQ(image.pixelColor(10, y), QColor(Qt::red)) << "y " << y;
    EXPECT_FALSE(cell.backgroundImage().isNull());
}

TEST(TSNGreyButtonCell, ImageAndTitlePlaces)
{
    // ((120 - 40) / 2 - 20) / 2 + 5 = 15; drawn upright, its top at 20 - (40 - 20) / 2 = 10
    EXPECT_EQ(
        TSNGreyButtonCell::imageRectFor(QSizeF(120, 40), 40, ButtonCell::ImagePosition::Left), QRectF(15, 10, 20, 20));
    EXPECT_EQ(
        TSNGreyButtonCell::imageRectFor(QSizeF(120, 44), 40, ButtonCell::ImagePosition::Above), QRectF(52, 0, 16, 16));
    // Centred, 3 above the bottom; 5 further right beside an image.
    EXPECT_EQ(TSNGreyButtonCell::titleRectFor(QRectF(0, 0, 120, 40), QSizeF(40, 16), false), QRectF(40, 21, 40, 16));
    EXPECT_EQ(TSNGreyButtonCell::titleRectFor(QRectF(0, 0, 120, 40), QSizeF(40, 16), true), QRectF(45, 21, 40, 16));

    TSNGreyButtonCell cell;
    QImage icon(8, 8, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::blue);
    EXPECT_EQ(cell.titleRect(QRectF(0, 0, 120, 40), QSizeF(40, 16)).x(), 40);
    cell.setImage(icon);
    EXPECT_EQ(cell.titleRect(QRectF(0, 0, 120, 40), QSizeF(40, 16)).x(), 45);
    cell.setImagePosition(ButtonCell::ImagePosition::Above);
    EXPECT_EQ(cell.titleRect(QRectF(0, 0, 120, 40), QSizeF(40, 16)).x(), 40);
    EXPECT_EQ(cell.imageRect(QSizeF(120, 44), 40), QRectF(52, 0, 16, 16));
}

TEST(TSNGreyButtonCell, BezelStretchesThePictureInsideAGreyLine)
{
    TSNButton button;
    auto cell = std::make_unique<TSNGreyButtonCell>();
    QImage ground(4, 4, QImage::Format_ARGB32_Premultiplied);
    ground.fill(QColor(200, 220, 240));
    cell->setBackgroundImage(ground);
    button.setCell(std::move(cell));
    button.resize(90, 40);
    button.show();
    QApplication::processEvents();
    const QImage image = button.grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 20), QColor(128, 128, 128));
    EXPECT_EQ(image.pixelColor(45, 0), QColor(128, 128, 128));
    EXPECT_EQ(image.pixelColor(89, 39), QColor(128, 128, 128));
    EXPECT_EQ(image.pixelColor(20, 20), QColor(200, 220, 240));
}

TEST(TSNRadioButton, FontNameStylesTheTitleBlackWhenNoColourIsGiven)
{
    TSNRadioButton plain(QStringLiteral("Two-way"));
    const QFont font = plain.font();
    const QPalette palette = plain.palette();
    plain.setTitleColor(Qt::red);
    plain.configureUI();
    EXPECT_EQ(plain.font(), font);
    EXPECT_EQ(plain.palette(), palette);

    TSNRadioButton styled(QStringLiteral("Two-way"));
    styled.setFontName(QStringLiteral("opensans-light-webfont"));
    styled.setFontSize(12);
    styled.configureUI();
    EXPECT_EQ(styled.titleColor(), QColor(Qt::black));
    EXPECT_EQ(styled.palette().color(QPalette::ButtonText), QColor(Qt::black));
    EXPECT_EQ(styled.font().pixelSize(), 12);
    EXPECT_TRUE(QFontInfo(styled.font()).family().startsWith("Open Sans"));
}

} // namespace
