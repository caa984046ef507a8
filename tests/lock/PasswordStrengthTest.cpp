#include "lock/PasswordStrength.h"
#include "lock/TKPasswordStrengthMeter.h"
#include "portable/RandomWord.h"
#include "widgets/Bundle.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct RatingCase {
    const char* name;
    QString password;
    float rating;
    const char* label;
    const char* fill; // nullptr: nothing drawn over the track
    float shown;
};

class TypedPasswordRating : public ::testing::TestWithParam<RatingCase> { };

TEST_P(TypedPasswordRating, RatesLabelsAndColoursTheMeter)
{
    const RatingCase& c = GetParam();
    const float rating = PasswordStrength::rateTypedPassword(c.password);
    EXPECT_FLOAT_EQ(rating, c.rating);
    EXPECT_EQ(PasswordStrength::labelForRating(rating), QStringLiteral("Password Strength: ") + c.label);
    TKPasswordStrengthMeter meter;
    meter.setStrenth(rating);
    EXPECT_FLOAT_EQ(meter.progress(), c.shown);
    if (c.fill) {
        EXPECT_EQ(TKPasswordStrengthMeter::fillColourName(meter.progress()), c.fill);
    }
}

// Every symbol of the generator counts: "Ab3" plus one of them, padded with lower-case letters to 9.
const QString kFourKinds9 = QStringLiteral("Ab3?xxxxx");

INSTANTIATE_TEST_SUITE_P(Table, TypedPasswordRating,
    ::testing::Values(RatingCase{"Empty", "", 0.0f, "Weak", nullptr, 0.0f},
        RatingCase{"EightLowerCase", "abcdefgh", 0.4f, "Fair", "orange", 0.4f},
        RatingCase{"NineOfFourKinds", kFourKinds9, 0.625f, "Good", "yellow", 0.625f},
        RatingCase{"TwentyOfFourKinds", "Ab3{" + QString(16, 'q'), 0.9f, "Excellent", "green", 0.9f},
        RatingCase{"ThirtyOfFourKinds", "Ab3}" + QString(26, 'Q'), 1.15f, "Excellent", "green", 1.0f},
        RatingCase{"EuroSignsOnly", QString(10, QChar(0x20AC)), 0.25f, "Weak", "orange", 0.25f},
        RatingCase{"AccentedLettersAndEuro", QStringLiteral("éèàç€"), 0.325f, "Fair", "orange", 0.325f}),
    [](const ::testing::TestParamInfo<RatingCase>& param) { return std::string(param.param.name); });

TEST(PasswordStrength, EachGeneratorSymbolCountsAndNoOtherPunctuation)
{
    for (char symbol : kRandomWordSymbolSet) {
        EXPECT_FLOAT_EQ(PasswordStrength::rateTypedPassword(QString(QChar(symbol))), (10 / 50.0f + 1 / 20.0f) / 2)
            << symbol;
    }
    for (const char* other : {" ", "\t", "\xc2\xa7", "\xc2\xb1"}) {
        EXPECT_FLOAT_EQ(PasswordStrength::rateTypedPassword(QString::fromUtf8(other)), (1 / 20.0f) / 2) << other;
    }
}

TEST(PasswordStrength, LengthCountsUtf16Units)
{
    // One character outside the basic plane is two units; it is a letter, so it counts as alphanumeric.
    const QString gothicLetter = QString::fromUcs4(U"\U00010330");
    ASSERT_EQ(gothicLetter.size(), 2);
    EXPECT_FLOAT_EQ(PasswordStrength::rateTypedPassword(gothicLetter), (10 / 50.0f + 2 / 20.0f) / 2);
}

TEST(PasswordStrength, GeneratorOptions)
{
    const std::uint16_t all =
        kRandomWordLowerCase | kRandomWordUpperCase | kRandomWordDigits | kRandomWordSymbols | kRandomWordInternational;
    EXPECT_FLOAT_EQ(PasswordStrength::rateGeneratorOptions(all, 8), 0.7f);
    EXPECT_FLOAT_EQ(PasswordStrength::rateGeneratorOptions(all | kRandomWordPronounceable, 8), 0.7f);
    EXPECT_FLOAT_EQ(PasswordStrength::rateGeneratorOptions(kRandomWordDigits, 4), 0.2f);
    EXPECT_FLOAT_EQ(PasswordStrength::rateGeneratorOptions(0, 0), 0.0f);
}

TEST(PasswordStrength, LabelBoundaries)
{
    const struct {
        float rating;
        const char* label;
    } cases[] = {
        {0.25f, "Weak"}, {0.2501f, "Fair"}, {0.5f, "Fair"}, {0.5001f, "Good"}, {0.75f, "Good"}, {0.7501f, "Excellent"}};
    for (const auto& c : cases) {
        EXPECT_EQ(PasswordStrength::labelForRating(c.rating), QStringLiteral("Password Strength: ") + c.label)
            << c.rating;
    }
}

TEST(StrengthMeter, ChoosesAColourPerFifth)
{
    TKPasswordStrengthMeter meter;
    const struct {
        float value;
        QColor colour;
    } cases[] = {{0.19f, Qt::red}, {0.2f, QColor(255, 128, 0)}, {0.39f, QColor(255, 128, 0)}, {0.4f, Qt::magenta},
        {0.59f, Qt::magenta}, {0.6f, Qt::green}, {0.79f, Qt::green},
        {0.8f, meter.palette().color(QPalette::Highlight)}};
    for (const auto& c : cases) {
        EXPECT_EQ(meter.chooseClorForValue(c.value), c.colour) << c.value;
    }
}

TEST(StrengthMeter, HoldsTheValueToItsBounds)
{
    TKPasswordStrengthMeter meter;
    meter.setStrenth(-0.5f);
    EXPECT_EQ(meter.progress(), 0.0f);
    meter.setStrenth(3.0f);
    EXPECT_EQ(meter.progress(), 1.0f);
    meter.setMinValue(0.2f);
    meter.setMaxValue(0.6f);
    meter.setStrenth(0.1f);
    EXPECT_FLOAT_EQ(meter.progress(), 0.2f);
    meter.setStrenth(0.9f);
    EXPECT_FLOAT_EQ(meter.progress(), 0.6f);
    meter.setStrenth(0.45f);
    EXPECT_FLOAT_EQ(meter.progress(), 0.45f);
}

// The meter rendered at 200 by 20, probed along the middle row of its bar.
class StrengthMeterDrawing : public ::testing::Test {
protected:
    QImage render(float value)
    {
        meter.resize(200, 20);
        meter.setStrenth(value);
        return meter.grab().toImage();
    }

    static QColor pictureColour(const QString& name) { return Bundle::imageNamed(name).pixelColor(4, 4); }

    static bool near(QColor a, QColor b)
    {
        return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12
            && std::abs(a.blue() - b.blue()) <= 12;
    }

    void expectColour(const QImage& image, std::initializer_list<int> xs, const QString& picture)
    {
        const QColor expected = pictureColour(picture);
        for (int x : xs) {
            EXPECT_TRUE(near(image.pixelColor(x, 10), expected))
                << "x " << x << ": " << image.pixelColor(x, 10).name().toStdString() << " is not "
                << expected.name().toStdString();
        }
    }

    TKPasswordStrengthMeter meter;
};

TEST_F(StrengthMeterDrawing, AtZeroOnlyTheTrack)
{
    const QImage image = render(0.0f);
    expectColour(image, {1, 3, 40, 100, 160, 196, 198}, "whiteProgressMid.png");
    // Nothing above or below the 9-point bar.
    EXPECT_FALSE(near(image.pixelColor(100, 2), pictureColour("whiteProgressMid.png")));
}

TEST_F(StrengthMeterDrawing, AtPointFourOrangeToEightyThenTrack)
{
    const QImage image = render(0.4f);
    expectColour(image, {1, 3, 20, 60, 76, 79}, "orangeProgressMid.png");
    expectColour(image, {81, 83, 120, 198}, "whiteProgressMid.png");
}

TEST_F(StrengthMeterDrawing, AtOneGreenToTheRightEnd)
{
    const QImage image = render(1.0f);
    expectColour(image, {1, 50, 150, 196, 198, 199}, "greenProgressMid.png");
}

} // namespace
