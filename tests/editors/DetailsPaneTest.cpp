#include "DetailsPaneFixture.h"

#include "editors/CardTextStyle.h"
#include "editors/DetailsRecordEditor.h"
#include "editors/RecordCardLayout.h"
#include "editors/TKDetailsViewDelegate.h"
#include "editors/TKImageView.h"
#include "facade/StoredItemKeys.h"
#include "portable/DatabaseFile.h"
#include "support/FakeAlertPresenter.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>

#include <functional>
#include <vector>

using namespace RecordCardLayout;

namespace {

struct SlotText {
    int slot;
    QString label;
    QString value;
    // Not checked when null.
    QString copyText;
};

struct FillCase {
    const char* name;
    QVariantMap record;
    bool mask;
    std::vector<SlotText> slots;
};

QString text(const char* value)
{
    return QString::fromUtf8(value);
}

std::vector<FillCase> fillCases()
{
    const QVariantMap noCopy;
    return {
        {"fields_fill_slots_without_gaps",
            DetailsPaneFixture::recordWith(
                {{fieldKey(1), text("a")}, {fieldKey(2), text("")}, {fieldKey(3), text("b")}}),
            false, {{1, text("Field 2:"), text("a"), text("a")}, {2, text("Field 4:"), text("b"), text("b")}}},
        {"category_in_slot_0", DetailsPaneFixture::recordWith({{kRecordCategoryUID, GuiFixture::kBusinessUID}}), false,
            {{0, text("Category:"), text("Business"), text("Business")}}},
        {"own_label_trimmed",
            DetailsPaneFixture::recordWith({{fieldKey(1), text("x")},
                {kRecordCustomFields, DetailsPaneFixture::customFields({{fieldKey(1), text("  Login \n")}})}}),
            false, {{1, text("Login:"), text("x"), text("x")}}},
        {"unknown_type_uses_keys_and_masks_nothing", DetailsPaneFixture::recordWith({{fieldKey(3), text("b")}}), true,
            {{1, text("Field 4:"), text("b"), text("b")}}},
        {"modification_date_shown_as_a_date",
            DetailsPaneFixture::recordWith({{fieldKey(9), text("2024-03-05 14:20:00 +0000")}}), false,
            {{1, text("Field 10:"), text("March 05, 2024"), text("March 05, 2024")}}},
        {"modification_date_that_is_no_date", DetailsPaneFixture::recordWith({{fieldKey(9), text("soon")}}), false,
            {{1, text("Field 10:"), text("soon"), text("soon")}}},
        {"masked_field_copies_the_real_value",
            DetailsPaneFixture::recordWith({{fieldKey(1), text("s3cret")},
                {kRecordCustomFields, DetailsPaneFixture::customFields({{fieldKey(1), text("PIN")}}, {fieldKey(1)})}}),
            true, {{1, text("PIN:"), text("******"), text("s3cret")}}},
        {"masked_definition_without_masking_shows_the_value",
            DetailsPaneFixture::recordWith({{fieldKey(1), text("s3cret")},
                {kRecordCustomFields, DetailsPaneFixture::customFields({{fieldKey(1), text("PIN")}}, {fieldKey(1)})}}),
            false, {{1, text("PIN:"), text("s3cret"), text("s3cret")}}},
        {"attachment_has_no_copy_text",
            DetailsPaneFixture::recordWith({{kKeyAttachment,
                QVariantMap{{kAttachmentName, text("r.pdf")}, {kAttachmentSize, text("2.500000 kb")}}}}),
            false, {{10, text("Attachment:"), text("r.pdf (2.500000 kb)"), text("")}}},
        {"attachment_without_a_name_takes_no_slot",
            DetailsPaneFixture::recordWith({{kKeyAttachment, QVariantMap{{kAttachmentSize, text("1 kb")}}}}), false,
            {}},
        {"notes_in_slot_11", DetailsPaneFixture::recordWith({{kRecordNote, text("n")}}), false,
            {{11, text(""), text("n"), text("")}}},
    };
}

class CardFillingTest : public DetailsPaneFixture, public ::testing::WithParamInterface<FillCase> { };

TEST_P(CardFillingTest, FillsTheSlotsFromTheRecord)
{
    const FillCase& c = GetParam();
    TKDetailsView pane;
    pane.resize(500, 400);
    pane.setShouldMask(c.mask);
    pane.drawDetailInfo(c.record);
    const TKTextTable& card = pane.infoView();

    std::vector<bool> expected(TKTextTable::kSlotCount, false);
    for (const SlotText& slot : c.slots) {
        SCOPED_TRACE(slot.slot);
        expected[size_t(slot.slot)] = true;
        EXPECT_EQ(card.key(slot.slot), slot.label);
        EXPECT_EQ(card.value(slot.slot), slot.value);
        if (!slot.copyText.isNull()) {
            EXPECT_EQ(card.pasteboardString(slot.slot), slot.copyText);
        }
    }
    for (int slot = 0; slot < TKTextTable::kSlotCount; ++slot) {
        // "Field 1" is the header's title and never a row.
        EXPECT_NE(card.value(slot), QStringLiteral("Title")) << slot;
        if (!expected[size_t(slot)]) {
            EXPECT_TRUE(card.value(slot).isEmpty()) << slot;
            EXPECT_EQ(card.heightOfSlot(slot), 0) << slot;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DetailsPane, CardFillingTest, ::testing::ValuesIn(fillCases()),
    [](const ::testing::TestParamInfo<FillCase>& testCase) { return std::string(testCase.param.name); });

// A refill keeps no row of the record shown before.
TEST_F(DetailsPaneFixture, RefillingEmptiesTheSlotsOfTheRecordBefore)
{
    TKDetailsView pane;
    pane.resize(500, 400);
    pane.drawDetailInfo(recordWith({{fieldKey(1), QStringLiteral("a")}, {fieldKey(2), QStringLiteral("b")}}));
    pane.drawDetailInfo(recordWith({{fieldKey(3), QStringLiteral("c")}}));
    EXPECT_EQ(pane.infoView().value(1), QStringLiteral("c"));
    EXPECT_TRUE(pane.infoView().value(2).isEmpty());
    EXPECT_EQ(pane.infoView().heightOfSlot(2), 0);
}

// A value about one and a half lines wide at the measuring width of a 500-pixel pane.
QString wrappingValue(const QFont& font, int measuringWidth)
{
    const QFontMetricsF metrics(font);
    QString value;
    while (metrics.horizontalAdvance(value) < measuringWidth * 1.5)
        value += QLatin1Char('W');
    return value;
}

TEST_F(DetailsPaneFixture, AWrappingValueTakesTwoLinesAndPushesLaterRowsDownInPrint)
{
    TKDetailsView pane;
    TKTextTable& card = pane.infoView();
    const QFont font = inPixels(m_fixture->wrapper().font(nullptr).value_or(QFont()));
    const QString longValue = wrappingValue(font, measuringWidth(1, 440, false));
    (void)printedImage(pane, recordWith({{fieldKey(1), longValue}, {fieldKey(2), QStringLiteral("after")}}));

    const qreal lineHeight = QFontMetricsF(font).lineSpacing();
    EXPECT_GE(card.heightOfSlot(1), std::max<qreal>(20, 2 * lineHeight - 2));
    EXPECT_LT(card.heightOfSlot(1), 3 * lineHeight);
    EXPECT_GE(card.heightOfSlot(2), 20);
    EXPECT_LT(card.heightOfSlot(2), card.heightOfSlot(1));
    // The card is as high as its rows, and the pane 110 higher.
    EXPECT_EQ(card.totalHeight(), card.heightOfSlot(1) + card.heightOfSlot(2));
    EXPECT_EQ(pane.height(), card.totalHeight() + 110);

    Slots slots;
    for (int slot = 0; slot < TKTextTable::kSlotCount; ++slot) {
        slots.heights[size_t(slot)] = card.heightOfSlot(slot);
        slots.hasValue[size_t(slot)] = !card.value(slot).isEmpty();
    }
    const PrintLayout layout = printLayout(slots, card.frame().width(), card.rowHeight());
    ASSERT_EQ(layout.rows.size(), 2u);
    EXPECT_EQ(layout.rows[1].value.top(), card.heightOfSlot(1));
}

TEST_F(DetailsPaneFixture, OnScreenAValueIsMeasuredThirtyPixelsNarrower)
{
    TKDetailsView pane;
    pane.resize(500, 400);
    TKTextTable& card = pane.infoView();
    const QFont font = inPixels(m_fixture->wrapper().font(nullptr).value_or(QFont()));
    // Fits one line in print, needs two on screen.
    const QFontMetricsF metrics(font);
    QString value;
    while (metrics.horizontalAdvance(value + QLatin1Char('W')) < measuringWidth(1, 440, false) - 4)
        value += QLatin1Char('W');
    pane.setHeaderTitle(QStringLiteral("Title"));
    pane.setDetailInfo(recordWith({{fieldKey(1), value}}));
    (void)screenImage(pane);
    const int onScreen = card.heightOfSlot(1);
    card.setDrawingToScreen(false);
    card.setFrame(QRect(0, 0, 440, 0));
    card.setAttributes(CardTextStyle{font, Qt::black, false});
    card.setValue(value, 1);
    EXPECT_GT(onScreen, card.heightOfSlot(1));
    EXPECT_GE(card.heightOfSlot(1), 20);
}

// An empty card of the width measuring for print, with 12-pixel styles; answers the label style.
CardTextStyle twelvePixelCard(TKTextTable& card, int width)
{
    QFont font;
    font.setPixelSize(12);
    const CardTextStyle label{font, Qt::black, false};
    card.setFrame(QRect(0, 0, width, 0));
    card.setDrawingToScreen(false);
    card.setAttributes(label);
    card.setNoteAttributes(CardTextStyle{font, Qt::black, true});
    return label;
}

TEST_F(DetailsPaneFixture, HeightsOnlyGrowUntilTheLabelStyleIsSetAgain)
{
    TKTextTable card;
    const CardTextStyle label = twelvePixelCard(card, 200);
    card.setValue(wrappingValue(label.font, measuringWidth(1, 200, false)), 1);
    const int tall = card.heightOfSlot(1);
    card.setValue(QStringLiteral("short"), 1);
    EXPECT_EQ(card.heightOfSlot(1), tall);
    card.setAttributes(label);
    EXPECT_EQ(card.heightOfSlot(1), 0);
    card.setValue(QStringLiteral("short"), 1);
    EXPECT_EQ(card.heightOfSlot(1), 20);
}

TEST_F(DetailsPaneFixture, PrintTotalOfThreeRowsAndANoteAddsTwiceTheFontHeight)
{
    TKTextTable card;
    const CardTextStyle label = twelvePixelCard(card, 300);
    card.setIsPrintingView();
    for (int slot = 0; slot < 3; ++slot)
        card.setValue(QStringLiteral("v"), slot);
    card.setValue(QStringLiteral("one\ntwo"), 11);
    ASSERT_EQ(card.heightOfSlot(0), 20);
    const int notes = card.heightOfSlot(11);
    EXPECT_EQ(card.totalHeight(), int(60 + notes + 2 * label.fontTextHeight()));
}

TEST_F(DetailsPaneFixture, PrintLayoutOfA500PixelPane)
{
    TKDetailsView pane;
    const QImage image = printedImage(pane,
        recordWith({{fieldKey(1), QStringLiteral("a")},
            {kKeyAttachment,
                QVariantMap{{kAttachmentName, QStringLiteral("r.pdf")}, {kAttachmentSize, QStringLiteral("1 kb")}}}}));
    const TKTextTable& card = pane.infoView();
    EXPECT_EQ(card.frame(), QRect(30, 80, 440, card.totalHeight()));
    EXPECT_EQ(pane.height(), card.totalHeight() + 110);
    EXPECT_EQ(pane.titleRect(), QRectF(100, 30, 330, 20));
    EXPECT_TRUE(card.isPrintingView());
    // The attachment is filled but has no button or row in print.
    EXPECT_FALSE(card.button(10)->isVisible());
    EXPECT_FALSE(image.isNull());
}

TEST_F(DetailsPaneFixture, PrintedNotesOnlyStandTwoAndThreeLinesBelowTheRowsInWhite)
{
    TKDetailsView pane;
    const QImage image = printedImage(pane, recordWith({{kRecordNote, QStringLiteral("MMMMMMMMMM")}}));
    const TKTextTable& card = pane.infoView();
    const int line = card.rowHeight();
    const QPoint origin = card.frame().topLeft();
    // "Notes:" from y = 2 lines, the notes from y = 3 lines: white text on the dark panel.
    const auto whiteIn = [&](int top) {
        int white = 0;
        for (int y = origin.y() + top; y < origin.y() + top + line; ++y)
            for (int x = origin.x() + 20; x < origin.x() + 140; ++x)
                if (qRed(image.pixel(x, y)) > 200 && isGrey(image.pixel(x, y)))
                    ++white;
        return white;
    };
    EXPECT_GT(whiteIn(2 * line), 10);
    EXPECT_GT(whiteIn(3 * line), 10);
    // On the dark notes panel, and the pane is high enough for the whole of the notes.
    EXPECT_LT(qRed(image.pixel(origin.x() + 400, origin.y() + 3 * line + 2)), 80);
    EXPECT_GE(image.height(), origin.y() + 3 * line + card.heightOfSlot(11) + 30);
}

struct LinkCase {
    const char* name;
    const char* label;
    const char* value;
    bool isLink;
    const char* opens; // empty: nothing
};

class CardLinkTest : public DetailsPaneFixture, public ::testing::WithParamInterface<LinkCase> { };

// A click on the value of the only row of a card on screen.
TEST_P(CardLinkTest, ClickOpensOnlyWebLinks)
{
    const LinkCase& c = GetParam();
    TKDetailsView pane;
    pane.resize(500, 400);
    pane.setHeaderTitle(QStringLiteral("Title"));
    pane.setDetailInfo(recordWith(
        {{fieldKey(1), text(c.value)}, {kRecordCustomFields, customFields({{fieldKey(1), text(c.label)}})}}));
    pane.show();
    (void)screenImage(pane);
    TKTextTable& card = pane.infoView();
    EXPECT_EQ(card.isHyperLink(text(c.value), 1), c.isLink);

    const QPoint onValue(int(card.width() * 0.3) + 45, card.heightOfSlot(1) / 2);
    QTest::mouseMove(&card, onValue);
    QTest::mouseClick(&card, Qt::LeftButton, {}, onValue);
    if (*c.opens) {
        ASSERT_EQ(m_workspace->opened.size(), 1);
        EXPECT_EQ(m_workspace->opened.first(), QUrl(text(c.opens)));
    } else {
        EXPECT_TRUE(m_workspace->opened.isEmpty());
    }
    pane.hide();
}

INSTANTIATE_TEST_SUITE_P(DetailsPane, CardLinkTest,
    ::testing::Values(LinkCase{"url_label_without_scheme", "URL", "example.com", true, "http://example.com"},
        LinkCase{"https_kept", "Site", "https://a.b", true, "https://a.b"},
        LinkCase{"www_gets_http", "Site", "www.a.b", true, "http://www.a.b"},
        LinkCase{"capital_scheme_is_no_link", "Site", "HTTP://a.b", false, ""},
        LinkCase{"url_label_with_script_opens_nothing", "URL", "javascript:alert(1)", true, ""}),
    [](const ::testing::TestParamInfo<LinkCase>& testCase) { return std::string(testCase.param.name); });

struct TitleCase {
    const char* name;
    const char* title;
    bool isLink;
    const char* opens;
};

class HeaderTitleTest : public DetailsPaneFixture, public ::testing::WithParamInterface<TitleCase> { };

TEST_P(HeaderTitleTest, SingleClickOpensOnlyWebTitles)
{
    const TitleCase& c = GetParam();
    TKDetailsView pane;
    pane.resize(500, 400);
    pane.setHeaderTitle(text(c.title));
    pane.setDetailInfo(recordWith({{fieldKey(0), text(c.title)}}));
    pane.show();
    const QImage image = screenImage(pane);
    EXPECT_EQ(pane.isTextHyperLink(), c.isLink);

    // Blue title text, and a blue underline along the title's bottom part.
    int blue = 0;
    for (int y = 30; y < 50; ++y)
        for (int x = 100; x < 300; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qBlue(pixel) > 150 && qRed(pixel) < 100 && qGreen(pixel) < 100)
                ++blue;
        }
    if (c.isLink)
        EXPECT_GT(blue, 30);
    else
        EXPECT_EQ(blue, 0);

    QTest::mouseClick(&pane, Qt::LeftButton, {}, QPoint(104, 40));
    if (*c.opens) {
        ASSERT_EQ(m_workspace->opened.size(), 1);
        EXPECT_EQ(m_workspace->opened.first(), QUrl(text(c.opens)));
    } else {
        EXPECT_TRUE(m_workspace->opened.isEmpty());
    }
    // Mouse up copies the title.
    EXPECT_EQ(m_pasteboard->text, text(c.title));
    EXPECT_TRUE(m_pasteboard->marked);
    EXPECT_TRUE(m_pasteboard->holdsClearableOwnString());
    pane.hide();
}

INSTANTIATE_TEST_SUITE_P(DetailsPane, HeaderTitleTest,
    ::testing::Values(TitleCase{"www", "www.a.b", true, "http://www.a.b"},
        TitleCase{"https", "https://a.b/x", true, "https://a.b/x"},
        TitleCase{"file_address", "file:///etc/passwd", false, ""}, TitleCase{"script", "javascript:x", false, ""},
        TitleCase{"plain", "Bank portal", false, ""}),
    [](const ::testing::TestParamInfo<TitleCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(DetailsPaneFixture, MaskedTitleShowsStarsAndIsNoLink)
{
    TKDetailsView pane;
    pane.resize(500, 400);
    pane.setHeaderTitle(QStringLiteral("www.a.b"));
    pane.setShouldMask(true);
    pane.setDetailInfo(
        recordWith({{fieldKey(0), QStringLiteral("www.a.b")}, {kRecordCustomFields, customFields({}, {fieldKey(0)})}}));
    EXPECT_FALSE(pane.isTextHyperLink());
    QTest::mouseClick(&pane, Qt::LeftButton, {}, QPoint(104, 40));
    EXPECT_TRUE(m_workspace->opened.isEmpty());
}

class CountingDelegate : public TKDetailsViewDelegate {
public:
    QMenu* extendMenu(const QPoint&, TKDetailsView*) override
    {
        ++menus;
        return nullptr;
    }
    void deleteSelected() override { ++deletes; }
    void updateTables() override { ++updates; }
    int menus = 0;
    int deletes = 0;
    int updates = 0;
};

class ScriptedEditor : public DetailsRecordEditor {
public:
    Outcome orderFrontDetailsWindowWithInfo(const QVariantMap& record, int operation) override
    {
        shown.append(record);
        operations.append(operation);
        return outcome;
    }
    Outcome outcome;
    QList<QVariantMap> shown;
    QList<int> operations;
};

TEST_F(DetailsPaneFixture, BlankPaneIgnoresClicksDoubleClicksAndMenus)
{
    ScriptedEditor editor;
    DetailsRecordEditor::slot().install(&editor);
    CountingDelegate delegate;
    TKDetailsView pane;
    pane.resize(500, 400);
    pane.setDelegate(&delegate);
    pane.show();
    const std::int32_t count = m_pasteboard->count;
    QTest::mouseClick(&pane, Qt::LeftButton, {}, QPoint(104, 40));
    QTest::mouseDClick(&pane, Qt::LeftButton, {}, QPoint(250, 150));
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(250, 150), pane.mapToGlobal(QPoint(250, 150)));
    QApplication::sendEvent(&pane, &menuEvent);
    EXPECT_EQ(m_pasteboard->count, count);
    EXPECT_TRUE(editor.shown.isEmpty());
    EXPECT_EQ(delegate.menus, 0);
    EXPECT_EQ(delegate.updates, 0);
    EXPECT_TRUE(m_workspace->opened.isEmpty());
    DetailsRecordEditor::slot().install(nullptr);
    pane.hide();
}

TEST_F(DetailsPaneFixture, DoubleClickEditsTheRecordAtTheItemIndex)
{
    ScriptedEditor editor;
    DetailsRecordEditor::slot().install(&editor);
    CountingDelegate delegate;
    TKDetailsView pane;
    pane.resize(500, 400);
    pane.setDelegate(&delegate);
    QVariantMap record = storedRecord(QStringLiteral("Mail account"));
    pane.setItemIndex(1);
    pane.setHeaderTitle(record.value(fieldKey(0)).toString());
    pane.setDetailInfo(record);

    record.insert(fieldKey(1), QStringLiteral("anna@example.net"));
    editor.outcome = {2, record};
    QTest::mouseDClick(&pane, Qt::LeftButton, {}, QPoint(250, 300));
    ASSERT_EQ(editor.shown.size(), 1);
    EXPECT_EQ(editor.shown.first().value(fieldKey(0)).toString(), QStringLiteral("Mail account"));
    EXPECT_EQ(editor.operations.first(), DetailsRecordEditor::kOperationEdit);
    EXPECT_EQ(
        storedRecord(QStringLiteral("Mail account")).value(fieldKey(1)).toString(), QStringLiteral("anna@example.net"));
    EXPECT_EQ(delegate.updates, 1);
    EXPECT_EQ(delegate.deletes, 0);

    editor.outcome = {DetailsRecordEditor::kResultDeleted, std::nullopt};
    QTest::mouseDClick(&pane, Qt::LeftButton, {}, QPoint(250, 300));
    EXPECT_EQ(delegate.deletes, 1);
    EXPECT_EQ(delegate.updates, 2);

    // Duplicate then OK: the copy is added and the record shown stays as it was.
    TessarinDataBaseWrapper& facade = m_fixture->wrapper();
    const qsizetype before = facade.numberOfRecords();
    QVariantMap copy = record;
    copy.insert(fieldKey(0), QStringLiteral("Mail account Copy"));
    editor.outcome = {DetailsRecordEditor::kResultDuplicated, copy};
    QTest::mouseDClick(&pane, Qt::LeftButton, {}, QPoint(250, 300));
    ASSERT_EQ(facade.numberOfRecords(), before + 1);
    QVariantMap added;
    ASSERT_EQ(facade.propertiesofItem(std::uint32_t(before), &added), FacadeResult::Success);
    EXPECT_EQ(added.value(fieldKey(0)).toString(), QStringLiteral("Mail account Copy"));
    EXPECT_EQ(
        storedRecord(QStringLiteral("Mail account")).value(fieldKey(0)).toString(), QStringLiteral("Mail account"));
    EXPECT_EQ(delegate.updates, 3);

    // Without the record editor a double click does nothing.
    DetailsRecordEditor::slot().install(nullptr);
    QTest::mouseDClick(&pane, Qt::LeftButton, {}, QPoint(250, 300));
    EXPECT_EQ(editor.shown.size(), 3);
    EXPECT_EQ(delegate.updates, 3);
}

// An edit the database does not take (too long, or not saved) is told, and the stored record stays as it was.
TEST_F(DetailsPaneFixture, AnEditTheDatabaseDoesNotTakeIsToldAndTheRecordStays)
{
    FakeAlertPresenter alerts;
    ScriptedEditor editor;
    DetailsRecordEditor::slot().install(&editor);
    CountingDelegate delegate;
    TKDetailsView pane;
    pane.resize(500, 400);
    pane.setDelegate(&delegate);
    const QVariantMap before = storedRecord(QStringLiteral("Mail account"));
    pane.setItemIndex(1);
    pane.setHeaderTitle(before.value(fieldKey(0)).toString());
    pane.setDetailInfo(before);

    QVariantMap tooLong = before;
    tooLong.insert(fieldKey(1), QString(70000, QLatin1Char('a')));
    editor.outcome = {2, tooLong};
    QTest::mouseDClick(&pane, Qt::LeftButton, {}, QPoint(250, 300));
    QVariantMap unsaved = before;
    unsaved.insert(fieldKey(1), QStringLiteral("anna@example.net"));
    editor.outcome = {2, unsaved};
    DBFileSetFaultHookForTesting(
        [](DBFileStep step, const std::string&) { return step == DBFileStep::Write ? EIO : 0; });
    QTest::mouseDClick(&pane, Qt::LeftButton, {}, QPoint(250, 300));
    DBFileSetFaultHookForTesting({});

    ASSERT_EQ(alerts.alerts().size(), 2);
    EXPECT_TRUE(alerts.alerts().at(0).message.startsWith(QStringLiteral("The record is too long to be saved")));
    EXPECT_EQ(alerts.alerts().at(1).message,
        QStringLiteral("The change could not be saved to the database; please try again."));
    EXPECT_EQ(storedRecord(QStringLiteral("Mail account")), before);
    DetailsRecordEditor::slot().install(nullptr);
}

TEST_F(DetailsPaneFixture, ContextMenuComesFromTheDelegateWhileARecordIsShown)
{
    CountingDelegate delegate;
    TKDetailsView pane;
    pane.resize(500, 400);
    pane.setDelegate(&delegate);
    pane.setItemIndex(0);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(250, 150), QPoint(250, 150));
    QApplication::sendEvent(&pane, &menuEvent);
    EXPECT_EQ(delegate.menus, 1);
    pane.resetDetailInfo();
    QApplication::sendEvent(&pane, &menuEvent);
    EXPECT_EQ(delegate.menus, 1);
}

} // namespace
