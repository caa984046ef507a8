#include "widgets/TSNTextField.h"
#include "widgets/AddressDetection.h"
#include "widgets/TSNPasswordTextfield.h"

#include "support/FakeWorkspace.h"

#include <QApplication>
#include <QFontInfo>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>

namespace {

// One run of the shown text: plain, blue only, or a link (blue, underlined, with its address).
struct Piece {
    QString text;
    enum Kind { Plain, Blue, Link } kind = Plain;
    QString target;

    bool operator==(const Piece& other) const
    {
        return text == other.text && kind == other.kind && target == other.target;
    }
};

void PrintTo(const Piece& piece, std::ostream* out)
{
    *out << '"' << piece.text.toStdString() << "\" "
         << "PBL"[piece.kind] << ' ' << piece.target.toStdString();
}

// What the field shows, read back from its text as the label renders it.
QList<Piece> shownPieces(const TSNTextField& field)
{
    QTextDocument document;
    if (field.textFormat() == Qt::RichText)
        document.setHtml(field.text());
    else
        document.setPlainText(field.text());
    QList<Piece> pieces;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            Piece piece{fragment.text(), Piece::Plain, {}};
            if (format.isAnchor() && !format.anchorHref().isEmpty())
                piece = Piece{fragment.text(), Piece::Link, format.anchorHref()};
            else if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().color() == Qt::blue)
                piece.kind = Piece::Blue;
            if (!pieces.isEmpty() && pieces.last().kind == piece.kind && pieces.last().target == piece.target)
                pieces.last().text += piece.text;
            else
                pieces.append(piece);
        }
    }
    return pieces;
}

Piece plain(const QString& text)
{
    return Piece{text, Piece::Plain, {}};
}

Piece blue(const QString& text)
{
    return Piece{text, Piece::Blue, {}};
}

struct DetectionCase {
    const char* name;
    QString text;
    QStringList urls;
    QList<Piece> pieces;
};

class AddressDetectionTable : public ::testing::TestWithParam<DetectionCase> { };

TEST_P(AddressDetectionTable, FindsTheAddressesAndColoursOnlyThem)
{
    const DetectionCase& testCase = GetParam();
    TSNTextField field;
    field.setStringValue(testCase.text, true, false);
    EXPECT_EQ(field.urls(), testCase.urls);
    EXPECT_EQ(shownPieces(field), testCase.pieces);
    EXPECT_EQ(field.stringValue(), testCase.text);
}

const QString kRunaway = QStringLiteral("a.b http://") + QString(40, u'!');

INSTANTIATE_TEST_SUITE_P(TSNTextField, AddressDetectionTable,
    ::testing::Values(DetectionCase{"OneAddressBetweenWords", "see www.example.com now", {"www.example.com"},
                          {plain("see "), blue("www.example.com"), plain(" now")}},
        DetectionCase{"PassesOnlyWhenSplitAtCommas", "x,www.example.com/a", {"www.example.com/a"},
            {plain("x,"), blue("www.example.com/a")}},
        DetectionCase{"SchemeWithoutDottedNameFailsThePreCheck", "write to mailto:someone@host", {},
            {plain("write to mailto:someone@host")}},
        DetectionCase{"SameAddressTwice", "www.a.com and www.a.com", {"www.a.com", "www.a.com"},
            {blue("www.a.com"), plain(" and "), blue("www.a.com")}},
        DetectionCase{
            "MarkupStaysLiteral", "<b>x</b> www.a.com", {"www.a.com"}, {plain("<b>x</b> "), blue("www.a.com")}},
        DetectionCase{"RunawaySearchCountsAsNoMatch", kRunaway, {}, {plain(kRunaway)}},
        DetectionCase{"NonAsciiWordsAroundAnAddress", "Grüße über www.bücher.de/ä heute", {"www.bücher.de/ä"},
            {plain("Grüße über "), blue("www.bücher.de/ä"), plain(" heute")}},
        // A letter beyond ASCII is part of the word, so no address starts inside it.
        DetectionCase{"NoWordBoundaryAfterNonAsciiLetter", "üwww.a.com x.y", {}, {plain("üwww.a.com x.y")}}),
    [](const ::testing::TestParamInfo<DetectionCase>& testCase) { return std::string(testCase.param.name); });

TEST(AddressDetection, ExpressionIsTheFullOne)
{
    EXPECT_EQ(AddressDetection::kAddressExpression.size(), 204);
    // A runaway search ends at the step limit instead of running for hours, and counts as finding nothing: the
    // search stops there, even when a real address follows.
    EXPECT_TRUE(AddressDetection::theUrlRangeFromString(kRunaway).isEmpty());
    EXPECT_TRUE(AddressDetection::theUrlRangeFromString(kRunaway + " " + kRunaway + " www.a.com").isEmpty());
    EXPECT_EQ(AddressDetection::theUrlRangeFromString("a.b www.a.com " + kRunaway), QStringList{"www.a.com"});
}

struct TargetCase {
    const char* name;
    QString address;
    QString target; // empty: never opened
};

class LinkTargetTable : public ::testing::TestWithParam<TargetCase> { };

TEST_P(LinkTargetTable, OnlyWebAndMailAddressesOpen)
{
    const TargetCase& testCase = GetParam();
    EXPECT_EQ(AddressDetection::linkTargetFor(testCase.address).toString(QUrl::FullyEncoded), testCase.target);
}

INSTANTIATE_TEST_SUITE_P(AddressDetection, LinkTargetTable,
    ::testing::Values(TargetCase{"HostWithoutSchemeIsHttp", "www.a.com", "http://www.a.com"},
        TargetCase{"DottedNameWithPathIsHttp", "example.com/page", "http://example.com/page"},
        TargetCase{"SecureWeb", "https://example.org/a?b=1", "https://example.org/a?b=1"},
        TargetCase{"FileTransfer", "ftp://files.example.org/x", "ftp://files.example.org/x"},
        TargetCase{"Mail", "mailto:anna@example.org", "mailto:anna@example.org"},
        TargetCase{"LocalFileNeverOpens", "file:///etc/passwd", ""},
        TargetCase{"ScriptNeverOpens", "javascript:alert(1)", ""},
        TargetCase{"OtherSchemeNeverOpens", "smb://server/share", ""}),
    [](const ::testing::TestParamInfo<TargetCase>& testCase) { return std::string(testCase.param.name); });

// Clicks the middle of the part of the field's text that starts after `before` and holds `text`.
void clickText(TSNTextField& field, const QString& before, const QString& text)
{
    const QFontMetrics metrics(field.font());
    const int x = field.contentsRect().x() + metrics.horizontalAdvance(before) + metrics.horizontalAdvance(text) / 2;
    QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(x, field.height() / 2));
}

TEST(TSNTextField, LinksOpenThroughTheWorkspaceOnlyWhenAsked)
{
    FakeWorkspace workspace;
    TSNTextField field;
    field.setStringValue("see www.example.com now", true, false);
    field.resize(field.sizeHint());
    field.show();
    clickText(field, "see ", "www.example.com");
    EXPECT_TRUE(workspace.opened.isEmpty());

    field.setStringValue("see www.example.com now", true, true);
    field.resize(field.sizeHint());
    EXPECT_EQ(shownPieces(field),
        (QList<Piece>{plain("see "), Piece{"www.example.com", Piece::Link, "http://www.example.com"}, plain(" now")}));
    clickText(field, "see ", "www.example.com");
    ASSERT_EQ(workspace.opened.size(), 1);
    EXPECT_EQ(workspace.opened.first(), QUrl("http://www.example.com"));
}

TEST(TSNTextField, AddressThatCannotOpenStaysPlainEvenWithLaunch)
{
    FakeWorkspace workspace;
    TSNTextField field;
    field.setStringValue("key file:///etc/passwd a.b", true, true);
    EXPECT_EQ(field.urls(), QStringList{"file:///etc/passwd"});
    EXPECT_EQ(shownPieces(field), QList<Piece>{plain("key file:///etc/passwd a.b")});
}

TEST(TSNTextField, PlainTextAfterLinkedTextForgetsTheAddressesAndStaysSelectable)
{
    TSNTextField field;
    EXPECT_FALSE(field.isSelectable());
    field.setStringValue("see www.example.com now", true, true);
    EXPECT_TRUE(field.isSelectable());
    field.setStringValue("just <i>text</i>");
    EXPECT_TRUE(field.urls().isEmpty());
    EXPECT_EQ(field.textFormat(), Qt::PlainText);
    EXPECT_EQ(shownPieces(field), QList<Piece>{plain("just <i>text</i>")});
    EXPECT_TRUE(field.isSelectable());

    field.setStringValue("www.a.com", false, true);
    EXPECT_TRUE(field.urls().isEmpty());
    EXPECT_EQ(shownPieces(field), QList<Piece>{plain("www.a.com")});
}

class RecordingDelegate : public TSNTextFieldDelegate {
public:
    void textFieldDidReceiveFocus(TSNTextField* field) override { focused.append(field); }
    void textField(TSNTextField* field, bool didBecomeFirstResponder) override
    {
        if (didBecomeFirstResponder)
            responders.append(field);
    }
    QList<TSNTextField*> focused;
    QList<TSNTextField*> responders;
};

TEST(TSNTextField, DelegateHearsOfClicksAndOfTakingTheFocus)
{
    RecordingDelegate delegate;
    TSNTextField field;
    field.setMyDelegate(&delegate);
    field.setSelectable(true);
    field.setStringValue("anna.berg");
    field.resize(120, 24);
    field.show();
    QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(10, 12));
    EXPECT_EQ(delegate.focused, QList<TSNTextField*>{&field});

    delegate.responders.clear();
    field.makeFirstResponder();
    ASSERT_FALSE(delegate.responders.isEmpty());
    EXPECT_EQ(delegate.responders.last(), &field);
}

// The font rule shared by the text field and the password field.
struct FontCase {
    const char* name;
    QString fontName;
    double fontSize;
    bool bundleFont;
};

class BundleFontTable : public ::testing::TestWithParam<FontCase> { };

template <typename Field> void checkFontRule(const FontCase& testCase)
{
    Field field;
    QFont inCode("DejaVu Serif");
    inCode.setPixelSize(17);
    field.setFont(inCode);
    field.setFontName(testCase.fontName);
    field.setFontSize(testCase.fontSize);
    EXPECT_EQ(field.font(), inCode); // setting the properties applies nothing
    field.configureUI();
    const bool fromBundle = QFontInfo(field.font()).family().contains("Open Sans");
    EXPECT_EQ(fromBundle, testCase.bundleFont);
    if (testCase.bundleFont)
        EXPECT_EQ(field.font().pixelSize(), int(testCase.fontSize));
    else
        EXPECT_EQ(field.font(), inCode);
}

TEST_P(BundleFontTable, TextField)
{
    checkFontRule<TSNTextField>(GetParam());
}

TEST_P(BundleFontTable, PasswordField)
{
    checkFontRule<TSNPasswordTextfield>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Fields, BundleFontTable,
    ::testing::Values(FontCase{"ResourceFont", "opensans-regular-webfont", 15, true},
        FontCase{"NoSuchFile", "no-such-font", 15, false}, FontCase{"EmptyName", "", 15, false},
        FontCase{"ZeroSize", "opensans-regular-webfont", 0, false}),
    [](const ::testing::TestParamInfo<FontCase>& testCase) { return std::string(testCase.param.name); });

TEST(TSNHyperLinkTextField, ShowsThePointingHand)
{
    TSNHyperLinkTextField field;
    EXPECT_EQ(field.cursor().shape(), Qt::PointingHandCursor);
}

} // namespace
