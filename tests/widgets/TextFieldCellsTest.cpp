#include "widgets/TextFieldCells.h"

#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(TSNTextFieldCell, TextIsInsetSixAcrossAndCentredInHeight)
{
    // (22 - 16) / 2 - 2 = 1
    EXPECT_EQ(
        TSNTextFieldCell::adjustedFrameToVerticallyCenterText(QRectF(10, 20, 100, 22), 16), QRectF(16, 21, 88, 20));
    // (30 - 15) / 2 - 2 = 5.5, cut toward zero
    EXPECT_EQ(TSNTextFieldCell::adjustedFrameToVerticallyCenterText(QRectF(0, 0, 50, 30), 15), QRectF(6, 5, 38, 20));
    // A text higher than the frame: -2.5 - 2 = -4.5 cuts to -4, the frame grows
    EXPECT_EQ(TSNTextFieldCell::adjustedFrameToVerticallyCenterText(QRectF(0, 0, 50, 10), 15), QRectF(6, -4, 38, 18));
}

struct SecureCase {
    const char* name;
    qreal height;
    qreal ascender;
    qreal descender; // below the baseline: negative
    qreal inset;
};

class SecureCellInset : public ::testing::TestWithParam<SecureCase> { };

TEST_P(SecureCellInset, FloorOfHalfTheFreeHeightPlusTen)
{
    const SecureCase& testCase = GetParam();
    const QRectF adjusted = TSNSecureTextFieldCell::adjustedFrameToVerticallyCenterText(
        QRectF(0, 0, 80, testCase.height), testCase.ascender, testCase.descender);
    EXPECT_EQ(adjusted, QRectF(0, testCase.inset, 80, testCase.height - 2 * testCase.inset));
}

INSTANTIATE_TEST_SUITE_P(TSNSecureTextFieldCell, SecureCellInset,
    ::testing::Values(SecureCase{"SmallFont", 22, 12, -4, 3 + 10}, SecureCase{"LargeFont", 40, 20.5, -5.5, 7 + 10},
        SecureCase{"OddFreeHeight", 23, 12.25, -3.5, 3 + 10}),
    [](const ::testing::TestParamInfo<SecureCase>& testCase) { return std::string(testCase.param.name); });

TEST(TSNSecureTextFieldCell, TextStaysReadableInALowField)
{
    for (int pixels : {12, 20}) {
        TSNSecureTextFieldCell field;
        QFont font = field.font();
        font.setPixelSize(pixels);
        field.setFont(font);
        field.resize(160, 30);
        field.show();
        const QMargins margins = field.textMargins();
        EXPECT_EQ(margins.left(), 0);
        EXPECT_EQ(margins.top(), margins.bottom());
        EXPECT_GE(margins.top(), 0);
        // Never so much that a line no longer fits.
        EXPECT_GE(30 - 2 * margins.top(), int(QFontMetricsF(font).height())) << pixels;
    }
    TSNSecureTextFieldCell tall;
    tall.resize(160, 80);
    tall.show();
    const QFontMetricsF metrics(tall.font());
    // The inset would leave less than a line; the text stays centred at full height instead.
    const int inset = int(std::floor((80 - (metrics.ascent() + metrics.descent())) / 2)) + 10;
    const int mostThatShowsALine = int(std::floor((80 - metrics.height()) / 2));
    EXPECT_EQ(tall.textMargins().top(), std::min(inset, mostThatShowsALine));
    EXPECT_EQ(tall.echoMode(), QLineEdit::Password);
}

TEST(TSNTextFieldCell, PaintsAWhiteBoxFramedInBlueOnceConfigured)
{
    TSNTextFieldCell field;
    field.resize(120, 26);
    const QImage bare = field.grab().toImage();
    field.configureUI();
    EXPECT_EQ(field.borderColor(), QColor::fromRgbF(0.0f, 122.0f / 255.0f, 251.0f / 255.0f));
    EXPECT_EQ(field.borderWidth(), 0.5);
    EXPECT_EQ(field.cornerRadius(), 3.0);
    const QImage image = field.grab().toImage();
    EXPECT_EQ(image.pixelColor(60, 13), QColor(Qt::white));
    const QColor edge = image.pixelColor(60, 0);
    EXPECT_GT(edge.blue(), edge.red() + 60) << "top frame " << edge.name().toStdString();
    EXPECT_NE(bare.pixelColor(60, 0), edge); // unconfigured: no frame
    EXPECT_EQ(field.textMargins().left(), 6);
}

TEST(TSNSearchFieldCell, PaintsOnWhite)
{
    TSNSearchFieldCell field;
    QPalette palette = field.palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    field.setPalette(palette);
    field.resize(120, 26);
    EXPECT_EQ(field.grab().toImage().pixelColor(60, 13), QColor(Qt::white));
}

} // namespace
