// Printing the list view as a text grid and records as a document: the grid's measures, what reaches the printed
// PDF (read back with pdftotext), and the record document's markup.
#include "MenusFixture.h"

#include "app/MenuItemTags.h"
#include "app/PrintService.h"
#include "app/TKListPrintView.h"
#include "app/TSNPrintController.h"
#include "support/PdfPrintService.h"
#include "support/WidgetNamed.h"
#include "widgets/PrintFooter.h"
#include "widgets/TKTableView.h"
#include "widgets/TSNRecordListCellView.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QListView>
#include <QPageSetupDialog>
#include <QPainter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// The text pdftotext reads from the file, pages separated by form feeds.
QString pdfText(const QString& path)
{
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!reader.waitForFinished(30000))
        return {};
    return QString::fromUtf8(reader.readAllStandardOutput());
}

QStringList pagesOf(const QString& text)
{
    QStringList pages = text.split(QLatin1Char('\f'));
    while (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// --- The grid's measures, on a table whose columns and texts the test chooses ---

class ListPrintGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Columns as the list view names them: icon, Field 1, Field 2, Field 10, notes, attachment.
        const QStringList identifiers{QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("4"),
            QStringLiteral("12"), QStringLiteral("13"), QStringLiteral("14")};
        model.setColumnCount(int(identifiers.size()));
        for (int column = 0; column < identifiers.size(); ++column)
            model.setHeaderData(column, Qt::Horizontal, identifiers[column], Qt::UserRole);
        const QList<QStringList> rows{
            {QStringLiteral("icon"), QStringLiteral("Bank"), QString(), kLongDate, kLongNotes, QStringLiteral("a.pdf")},
            {QStringLiteral("icon"), QStringLiteral("Mail account"), QString(), QStringLiteral("1/2/26"), QString(),
                QString()},
        };
        for (const QStringList& texts : rows) {
            QList<QStandardItem*> items;
            for (const QString& text : texts)
                items.append(new QStandardItem(text));
            model.appendRow(items);
        }
        table.setModel(&model);
        const QList<int> widths{20, 150, 90, 60, 80, 40};
        for (int column = 0; column < widths.size(); ++column)
            table.setColumnWidth(column, widths[column]);
        font.setPixelSize(13);
    }

    const QString kLongDate = QStringLiteral("Tuesday 15 December 2026 01:23:45");
    const QString kLongNotes = QStringLiteral("Notes that run on far past the width of their column in the list");
    QStandardItemModel model;
    QTableView table;
    QFont font;
};

TEST_F(ListPrintGridTest, ColumnsTakeTheirWidestTextWithLongNotesAndDatesWrapped)
{
    TKListPrintView view;
    view.setStringsFromTableView(table, font);
    const QFontMetrics metrics(font);

    // The icon column and the trailing attachment column are left out.
    ASSERT_EQ(view.stringArray().size(), 4);
    EXPECT_EQ(view.stringArray()[0], (QStringList{QStringLiteral("Bank"), QStringLiteral("Mail account")}));
    EXPECT_EQ(view.columnWidths()[0], 5 + metrics.horizontalAdvance(QStringLiteral("Mail account")));
    EXPECT_EQ(view.columnWidths()[1], 0); // all empty
    EXPECT_EQ(view.columnWidths()[2], TKListPrintView::kDatePrintWidth);
    EXPECT_EQ(view.columnWidths()[3], TKListPrintView::kNotesPrintWidth);

    // The first row is as high as its wrapped notes; the second is one line.
    ASSERT_EQ(view.rowHeights().size(), 2);
    const int wrappedNotes = TKListPrintView::wrappedHeight(font, kLongNotes, TKListPrintView::kNotesPrintWidth);
    EXPECT_GE(wrappedNotes, 2 * metrics.height());
    EXPECT_EQ(view.rowHeights()[0], wrappedNotes);
    EXPECT_EQ(view.rowHeights()[1], metrics.height());

    // Empty columns take no room; the others are 6 apart.
    const int expectedWidth =
        view.columnWidths()[0] + 6 + TKListPrintView::kDatePrintWidth + 6 + TKListPrintView::kNotesPrintWidth + 6;
    EXPECT_EQ(view.width(), expectedWidth);
    // The headings' row stands above the rows.
    EXPECT_GT(view.headingHeight(), metrics.height());
    EXPECT_EQ(view.height(), view.headingHeight() + wrappedNotes + metrics.height());
}

TEST_F(ListPrintGridTest, HeadingsAreTheListsAndWidenTheirColumnOnlyWhenItPrints)
{
    const QStringList headings{QStringLiteral("Icon"), QStringLiteral("Title"),
        QStringLiteral("A heading far wider than anything below it"), QStringLiteral("Date Modified"),
        QStringLiteral("Notes"), QStringLiteral("Attachment")};
    for (int column = 0; column < headings.size(); ++column)
        model.setHeaderData(column, Qt::Horizontal, headings[column], Qt::DisplayRole);
    model.setData(model.index(0, 2), QStringLiteral("x"));
    TKListPrintView view;
    view.setStringsFromTableView(table, font);
    QFont bold = font;
    bold.setBold(true);

    EXPECT_EQ(view.headings(), headings.mid(1, 4));
    EXPECT_EQ(
        view.columnWidths()[1], TKListPrintView::kTextPadding + QFontMetrics(bold).horizontalAdvance(headings[2]));
    // A column with no text keeps no room for its heading either.
    model.setData(model.index(0, 2), QString());
    view.setStringsFromTableView(table, font);
    EXPECT_EQ(view.columnWidths()[1], 0);
}

TEST_F(ListPrintGridTest, HeadingsAreDrawnAboveTheRows)
{
    model.setHeaderData(1, Qt::Horizontal, QStringLiteral("Title"), Qt::DisplayRole);
    TKListPrintView view;
    view.setStringsFromTableView(table, font);
    QImage page(view.size(), QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        view.drawRows(painter, 0, 2);
    }
    // Ink in the headings' band over the first column, and the rule across the printed columns at its foot.
    auto inkIn = [&page](const QRect& area) {
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
        return dark;
    };
    const int headingText = view.headingHeight() - 4;
    EXPECT_GT(inkIn(QRect(TKListPrintView::kLeftInset, 0, view.columnWidths()[0], headingText)), 0);
    EXPECT_GT(inkIn(QRect(TKListPrintView::kLeftInset, headingText, view.width() - 20, 4)), view.width() / 2);
}

// Printed texts break between words; a word wider than its column is broken only because it must be.
struct WrapCase {
    const char* name;
    QString text;
    int widthInChars; // the width as so many "n"s
    bool wholeWords;
};

class ListPrintWrapTest : public ::testing::TestWithParam<WrapCase> { };

TEST_P(ListPrintWrapTest, LinesBreakBetweenWords)
{
    QFont font;
    font.setPixelSize(13);
    const int width = QFontMetrics(font).horizontalAdvance(QString(GetParam().widthInChars, QLatin1Char('n')));
    const QStringList lines = TKListPrintView::wrappedLines(font, GetParam().text, width);
    ASSERT_GT(lines.size(), 1);
    for (const QString& line : lines)
        EXPECT_LE(QFontMetrics(font).horizontalAdvance(line), width) << line.toStdString();
    if (GetParam().wholeWords) {
        EXPECT_EQ(lines.join(QLatin1Char(' ')), QString(GetParam().text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        const QStringList words = QString(GetParam().text).split(QRegularExpression(QStringLiteral("\\s+")));
        for (const QString& line : lines)
            for (const QString& word : line.split(QLatin1Char(' ')))
                EXPECT_TRUE(words.contains(word)) << word.toStdString();
    } else {
        EXPECT_EQ(lines.join(QString()), GetParam().text);
    }
    EXPECT_EQ(TKListPrintView::wrappedHeight(font, GetParam().text, width),
        int(lines.size()) * TKListPrintView::wrappedHeight(font, QStringLiteral("n"), width));
}

INSTANTIATE_TEST_SUITE_P(Texts, ListPrintWrapTest,
    ::testing::Values(WrapCase{"Words", QStringLiteral("Edited yesterday by the owner of the account"), 18, true},
        WrapCase{"LineEnds", QStringLiteral("Edited\nyesterday"), 30, true},
        WrapCase{"LongWord", QStringLiteral("Supercalifragilisticexpialidocious"), 10, false}),
    [](const ::testing::TestParamInfo<WrapCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(ListPrintGridTest, PaperSizeIsTheSmallestSizeAndHiddenColumnsAreNotPrinted)
{
    table.setColumnHidden(3, true); // Field 10
    table.setColumnHidden(5, true); // attachment: Notes is now last and stays
    TKListPrintView view;
    view.setPaperSize(QSize(2000, 900));
    view.setStringsFromTableView(table, font);
    ASSERT_EQ(view.stringArray().size(), 3);
    EXPECT_EQ(view.columnWidths()[2], TKListPrintView::kNotesPrintWidth);
    EXPECT_EQ(view.size(), QSize(2000, 900));
}

TEST_F(ListPrintGridTest, AttachmentColumnNotLastIsPrinted)
{
    table.horizontalHeader()->moveSection(5, 1);
    TKListPrintView view;
    view.setStringsFromTableView(table, font);
    ASSERT_EQ(view.stringArray().size(), 5);
    EXPECT_EQ(view.stringArray()[0].first(), QStringLiteral("a.pdf"));
}

TEST(ListPrintPagesTest, PagesAreCutBetweenRows)
{
    QStandardItemModel model(0, 2);
    model.setHeaderData(1, Qt::Horizontal, QStringLiteral("3"), Qt::UserRole);
    for (int row = 0; row < 10; ++row)
        model.appendRow({new QStandardItem(), new QStandardItem(QStringLiteral("r%1").arg(row))});
    QTableView table;
    table.setModel(&model);
    QFont font;
    font.setPixelSize(10);
    TKListPrintView view;
    view.setStringsFromTableView(table, font);
    const int line = view.rowHeights().first();
    // Each page holds the headings and then the rows.
    EXPECT_EQ(view.pageFirstRows(view.headingHeight() + line * 4 + line / 2), (QList<int>{0, 4, 8}));
    EXPECT_EQ(view.pageFirstRows(line * 100), QList<int>{0});
    EXPECT_EQ(view.pageFirstRows(1), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9})); // one row each, never none
}

// --- The grid's measures on the main window's own list of the fixture's records ---

class ListPrintOfTheWindowTest : public RecordViewsFixture {
protected:
    void SetUp() override
    {
        RecordViewsFixture::SetUp();
        font.setPixelSize(13);
    }

    void setNote(const QString& title, const QString& note)
    {
        const std::uint32_t item = itemIndexOf(title);
        QVariantMap record;
        ASSERT_EQ(facade().propertiesofItem(item, &record), FacadeResult::Success);
        record.insert(kRecordNote, note);
        ASSERT_EQ(facade().replaceItem(record, item, false), FacadeResult::Success);
    }

    // The list's row that shows the record.
    int rowOf(const QString& title) const
    {
        const QAbstractItemModel& model = *widgetNamed<TKTableView>(window, "mListViewTypesTable")->model();
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.index(row, 3).data().toString() == title)
                return row;
        }
        ADD_FAILURE() << "no row " << title.toStdString();
        return 0;
    }

    int wrappedHeight(const QString& text, int width) const
    {
        return TKListPrintView::wrappedHeight(font, text, width);
    }

    QFont font;
};

TEST_F(ListPrintOfTheWindowTest, ColumnsAndRowsTakeTheRoomOfWhatTheListShows)
{
    const QString longNotes = QStringLiteral("A note on this account that runs on far past the width of its column");
    const QString longDate = QStringLiteral("Tuesday 15 December 2026 01:23:45");
    setNote(QStringLiteral("Office wiki"), longNotes);
    setField(QStringLiteral("Car insurance"), 9, longDate);
    showList();
    controller->reloadRecordTable();
    QApplication::processEvents();
    QTableView& table = *widgetNamed<TKTableView>(window, "mListViewTypesTable");
    // Shown: icon, type, Field 1 to 3, Field 9 (empty in every record), Field 10, notes and attachment, in order.
    const QList<int> shown{0, 1, 3, 4, 5, 11, 12, 13, 14};
    for (int column = 0; column < table.model()->columnCount(); ++column)
        table.setColumnHidden(column, !shown.contains(column));
    for (const int column : {1, 3, 4, 5})
        table.setColumnWidth(column, 400); // every text fits
    table.setColumnWidth(12, 60);
    table.setColumnWidth(13, 80);

    TKListPrintView view;
    const QFontMetrics metrics(font);
    QFont boldFont = font;
    boldFont.setBold(true);
    const QFontMetrics bold(boldFont);
    const int rows = table.model()->rowCount();
    ASSERT_EQ(rows, 6);
    // In the window's order, the icon column first and the attachment column last: both left out.
    QHeaderView& header = *table.horizontalHeader();
    header.moveSection(header.visualIndex(0), 0);
    header.moveSection(header.visualIndex(14), header.count() - 1);
    view.setStringsFromTableView(table, font);
    QList<int> printed;
    for (int visual = 1; visual < header.count() - 1; ++visual) {
        if (!table.isColumnHidden(header.logicalIndex(visual)))
            printed.append(header.logicalIndex(visual));
    }
    ASSERT_EQ(printed.size(), 7);
    ASSERT_EQ(view.stringArray().size(), printed.size());
    int expectedWidth = 0;
    for (qsizetype index = 0; index < printed.size(); ++index) {
        const int column = printed[index];
        SCOPED_TRACE(column);
        int widest = 0;
        for (int row = 0; row < rows; ++row) {
            const QString shownText = table.model()->index(row, column).data().toString();
            EXPECT_EQ(view.stringArray()[index][row], shownText);
            widest = std::max(widest, metrics.horizontalAdvance(shownText));
        }
        const int measured = column == 11 ? 0
            : column == 12                ? TKListPrintView::kDatePrintWidth
            : column == 13                ? TKListPrintView::kNotesPrintWidth
                                          : TKListPrintView::kTextPadding + widest;
        // A printed column is at least as wide as its heading.
        const QString heading = table.model()->headerData(column, Qt::Horizontal).toString();
        EXPECT_EQ(view.headings()[index], heading);
        const int expected =
            measured == 0 ? 0 : std::max(measured, TKListPrintView::kTextPadding + bold.horizontalAdvance(heading));
        EXPECT_EQ(view.columnWidths()[index], expected);
        expectedWidth += expected == 0 ? 0 : expected + TKListPrintView::kColumnGap;
    }
    EXPECT_EQ(view.width(), expectedWidth);

    // The long notes and the long date wrap; every other row is one line high.
    const int notesRow = rowOf(QStringLiteral("Office wiki"));
    const int dateRow = rowOf(QStringLiteral("Car insurance"));
    EXPECT_GE(wrappedHeight(longNotes, TKListPrintView::kNotesPrintWidth), 2 * metrics.height());
    EXPECT_GE(wrappedHeight(longDate, TKListPrintView::kDatePrintWidth), 2 * metrics.height());
    int expectedHeight = view.headingHeight();
    for (int row = 0; row < rows; ++row) {
        // Every note is wider than its 80-point column, so each row is at least one line of notes high.
        const QString note = table.model()->index(row, 13).data().toString();
        ASSERT_GT(metrics.horizontalAdvance(note), 80);
        const int expected = row == notesRow ? wrappedHeight(longNotes, TKListPrintView::kNotesPrintWidth)
            : row == dateRow                 ? wrappedHeight(longDate, TKListPrintView::kDatePrintWidth)
                                             : wrappedHeight(note, TKListPrintView::kNotesPrintWidth);
        if (row != notesRow && row != dateRow) {
            EXPECT_LT(expected, 2 * metrics.height());
        }
        EXPECT_EQ(view.rowHeights()[row], expected) << row;
        expectedHeight += expected;
    }
    EXPECT_EQ(view.height(), expectedHeight);
}

// --- The record document ---

QVariantMap recordWith(const QVariantMap& values)
{
    return values;
}

TEST(RecordDocumentTest, RowsAreLabelledAndValuesPrintLiterally)
{
    TSNPrintController& printing = TSNPrintController::sharedObject();
    const QVariantMap record{{QStringLiteral("Field 1"), QStringLiteral("Bank")},
        {QStringLiteral("Field 2"), QString()}, {QStringLiteral("Field 3"), QStringLiteral("<b>&\"")},
        {QStringLiteral("Field 4"), QStringLiteral("[VALUE] [KEY]")},
        {QStringLiteral("Attachment"), QVariantMap{{QStringLiteral("AttacmentName"), QStringLiteral("a.pdf")}}},
        {QStringLiteral("NoteColumn"), QStringLiteral("note")},
        {QStringLiteral("CustomFields"),
            QVariantMap{
                {QStringLiteral("Field 4"), QVariantMap{{QStringLiteral("Field_Name"), QStringLiteral("<PIN>")}}}}}};
    const QString html = printing.htmlStringFor(record);
    EXPECT_TRUE(html.startsWith(QStringLiteral("<table>")));
    EXPECT_TRUE(html.endsWith(QStringLiteral("</table><br><br>")));
    EXPECT_EQ(html.count(QStringLiteral("<tr")), 4) << html.toStdString(); // Field 1, 3, 4 and notes
    EXPECT_TRUE(html.contains(printing.htmlStringFor(QStringLiteral("Field 1"), QStringLiteral("Bank"))));
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;&amp;&quot;")));
    EXPECT_FALSE(html.contains(QStringLiteral("<b>")));
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;PIN&gt;")));
    EXPECT_TRUE(html.contains(QStringLiteral("[VALUE] [KEY]"))); // not filled again
    EXPECT_TRUE(html.contains(QStringLiteral("NoteColumn")));
    EXPECT_FALSE(html.contains(QStringLiteral("Field 2")));
    EXPECT_FALSE(html.contains(QStringLiteral("a.pdf")));
    EXPECT_FALSE(html.contains(QStringLiteral("Attachment")));
}

TEST(RecordDocumentTest, EachRecordIsATableFollowedByTwoBreaks)
{
    TSNPrintController& printing = TSNPrintController::sharedObject();
    EXPECT_EQ(printing.constructHtmlStringFor({}), QString());
    const QVariantList records{recordWith({{QStringLiteral("Field 1"), QStringLiteral("one")}}),
        recordWith({{QStringLiteral("Field 1"), QStringLiteral("two")}}),
        recordWith({{QStringLiteral("Field 1"), QStringLiteral("three")}})};
    const QString html = printing.constructHtmlStringFor(records);
    EXPECT_TRUE(html.startsWith(printing.htmlHeader()));
    EXPECT_FALSE(printing.htmlHeader().isEmpty());
    EXPECT_TRUE(html.endsWith(QStringLiteral("</body></html>")));
    EXPECT_EQ(html.count(QStringLiteral("<table>")), 3);
    EXPECT_EQ(html.count(QStringLiteral("</table><br><br>")), 3);
    EXPECT_LT(html.indexOf(QStringLiteral("one")), html.indexOf(QStringLiteral("two")));
    EXPECT_LT(html.indexOf(QStringLiteral("two")), html.indexOf(QStringLiteral("three")));
}

// --- The commands in the main window, printed to PDF ---

class PrintCommandsTest : public RecordViewsFixture {
protected:
    void SetUp() override
    {
        RecordViewsFixture::SetUp();
        pdfPath = homePath(QStringLiteral("printed.pdf"));
        printer = std::make_unique<PdfPrintService>(pdfPath);
    }
    void TearDown() override
    {
        printer.reset();
        RecordViewsFixture::TearDown();
    }

    void addRows(int count)
    {
        for (int row = 0; row < count; ++row) {
            const QVariantMap record{
                {QStringLiteral("Field 1"), QStringLiteral("Printed row %1").arg(row, 2, 10, QLatin1Char('0'))},
                {QStringLiteral("TypeUID"), GuiFixture::kWebLoginsUID},
                {QStringLiteral("CategoryUID"), GuiFixture::kPersonalUID}};
            ASSERT_EQ(facade().addNewItem(record), FacadeResult::Success);
        }
        controller->reloadRecordTable();
    }

    QString pdfPath;
    std::unique_ptr<PdfPrintService> printer;
};

TEST_F(PrintCommandsTest, ListPrintHasEveryRowOnceOverSeveralPagesWithTheFooterOnEach)
{
    addRows(60);
    showList();
    controller->reloadRecordTable();
    QApplication::processEvents();
    controller->print();
    EXPECT_FALSE(controller->printDialogOn());
    ASSERT_EQ(printer->requests, 1);
    const QString text = pdfText(pdfPath);
    for (int row = 0; row < 60; ++row) {
        const QString title = QStringLiteral("Printed row %1").arg(row, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(text.count(title), 1) << title.toStdString();
    }
    const QStringList pages = pagesOf(text);
    ASSERT_GT(pages.size(), 1);
    const QString footer = pageFooterText(facade().getDefaultUser());
    // The titles' heading as the list shows it stands on every page.
    const QString heading =
        widgetNamed<TKTableView>(window, "mListViewTypesTable")->model()->headerData(3, Qt::Horizontal).toString();
    ASSERT_FALSE(heading.isEmpty());
    for (const QString& page : pages) {
        EXPECT_EQ(page.count(footer), 1) << page.toStdString();
        EXPECT_GE(page.count(heading), 1) << page.toStdString();
    }
}

TEST_F(PrintCommandsTest, ListPrintWrapsLongNotesBetweenWords)
{
    const QString note = QStringLiteral("Edited yesterday evening by the owner of this account after the bank "
                                        "changed its address and telephone numbers");
    const std::uint32_t item = itemIndexOf(QStringLiteral("Office wiki"));
    QVariantMap record;
    ASSERT_EQ(facade().propertiesofItem(item, &record), FacadeResult::Success);
    record.insert(kRecordNote, note);
    ASSERT_EQ(facade().replaceItem(record, item, false), FacadeResult::Success);
    showList();
    controller->reloadRecordTable();
    QApplication::processEvents();
    TKTableView& table = *widgetNamed<TKTableView>(window, "mListViewTypesTable");
    if (table.tableColumnIsHidden(13))
        table.showTableColumn(13);
    table.setColumnWidth(13, 80);
    ASSERT_FALSE(table.isColumnHidden(13));
    controller->print();
    ASSERT_EQ(printer->requests, 1);
    const QString text = pdfText(pdfPath);
    for (const QString& word : note.split(QLatin1Char(' ')))
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(word))))
            << word.toStdString() << "\n"
            << text.toStdString();
}

// The printed list shows masked fields as the list does: masked while masking is on, never the value.
class MaskedListPrintTest : public PrintCommandsTest, public ::testing::WithParamInterface<bool> { };

TEST_P(MaskedListPrintTest, MaskedFieldsPrintAsTheListShowsThem)
{
    const bool masked = GetParam();
    showList();
    controller->setShouldMask(masked);
    // Wide enough for every value on one line, so a value in the PDF is found whole.
    widgetNamed<TKTableView>(window, "mListViewTypesTable")->setColumnHidden(5, false);
    widgetNamed<TKTableView>(window, "mListViewTypesTable")->setColumnWidth(5, 400);
    QStringList maskedValues;
    QStringList plainValues;
    for (const QVariant& item : facade().mItems()) {
        const QVariantMap record = item.toMap();
        const QString value = record.value(fieldKey(2)).toString();
        if (value.isEmpty())
            continue;
        (TSNRecordListCellView::isMaskedField(record, fieldKey(2)) ? maskedValues : plainValues).append(value);
    }
    ASSERT_FALSE(maskedValues.isEmpty());

    controller->print();

    ASSERT_EQ(printer->requests, 1);
    const QString text = pdfText(pdfPath);
    for (const QString& value : plainValues)
        EXPECT_EQ(text.count(value), 1) << value.toStdString();
    for (const QString& value : maskedValues)
        EXPECT_EQ(text.count(value), masked ? 0 : 1) << value.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("******")), masked ? maskedValues.size() : 0);
}

INSTANTIATE_TEST_SUITE_P(Masking, MaskedListPrintTest, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& testCase) { return std::string(testCase.param ? "Masked" : "Shown"); });

TEST_F(PrintCommandsTest, ListPrintOutsideListViewOnlyExplains)
{
    controller->print();
    EXPECT_EQ(printer->requests, 0);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().title, QStringLiteral("Tessarin Dadi"));
    EXPECT_EQ(alerts.alerts().first().message, QStringLiteral("Printing is available in \"List View\" "));
    EXPECT_FALSE(QFile::exists(pdfPath));
}

TEST_F(PrintCommandsTest, RecordPrintShowsMarkupInAValueAsTyped)
{
    const QString typed = QStringLiteral("<b>&\"bold\"</b> <img src=\"http://127.0.0.1:9/a.png\">");
    setField(QStringLiteral("Mail account"), 1, typed);
    controller->reloadRecordTable();
    const TKIndexSet shown = *controller->recordBrowser().itemsForDiscriptionTable(false);
    const int row = int(shown.indeces().indexOf(itemIndexOf(QStringLiteral("Mail account"))));
    select(*widgetNamed<QListView>(window, "mColumnViewDescriptionTable"), {controller->recordListModel()->index(row)});
    QApplication::processEvents();

    controller->printRecord();

    ASSERT_EQ(printer->requests, 1);
    const QString text = pdfText(pdfPath);
    EXPECT_TRUE(text.contains(typed)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Mail account")));
    EXPECT_FALSE(text.contains(QStringLiteral("Bank portal")));
}

TEST_F(PrintCommandsTest, RecordPrintWithNothingSelectedPrintsNothing)
{
    widgetNamed<QListView>(window, "mColumnViewDescriptionTable")->selectionModel()->clearSelection();
    QApplication::processEvents();
    controller->printRecord();
    EXPECT_EQ(printer->requests, 0);
    EXPECT_FALSE(controller->printDialogOn());
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

TEST_F(PrintCommandsTest, TickedRecordsPrintInListOrderWithTheFooter)
{
    const QStringList titles = GuiFixture::recordTitles();
    controller->setEditingRecordsList(true);
    QStringList ticked{titles[3], titles[0], titles[1]};
    for (const QString& title : ticked) {
        const std::optional<TKIndexSet> list = controller->recordBrowser().itemsForDiscriptionTable(false);
        ASSERT_TRUE(list.has_value());
        TSNRecordListCellView cell;
        QVariantMap record;
        ASSERT_EQ(facade().propertiesofItem(itemIndexOf(title), &record), FacadeResult::Success);
        cell.setRecordDictionary(record, int(list->indeces().indexOf(itemIndexOf(title))));
        controller->recordListCellView(&cell, true);
    }
    controller->printRecord();
    ASSERT_EQ(printer->requests, 1);
    EXPECT_FALSE(controller->printDialogOn());
    const QString text = pdfText(pdfPath);
    QList<qsizetype> positions;
    for (const QString& title : ticked) {
        EXPECT_TRUE(text.contains(title)) << title.toStdString();
        positions.append(text.indexOf(title));
    }
    for (const QString& title : titles) {
        if (!ticked.contains(title)) {
            EXPECT_FALSE(text.contains(title)) << title.toStdString();
        }
    }
    // List order: the order of the rows shown.
    const std::optional<TKIndexSet> list = controller->recordBrowser().itemsForDiscriptionTable(false);
    ASSERT_TRUE(list.has_value());
    QStringList listOrder;
    for (const std::uint32_t item : list->indeces()) {
        const QString title = facade().mItems().value(int(item)).toMap().value(fieldKey(0)).toString();
        if (ticked.contains(title))
            listOrder.append(title);
    }
    QList<qsizetype> sorted = positions;
    std::sort(sorted.begin(), sorted.end());
    QStringList printedOrder;
    for (const qsizetype position : sorted)
        printedOrder.append(ticked[positions.indexOf(position)]);
    EXPECT_EQ(printedOrder, listOrder);
    EXPECT_TRUE(text.contains(pageFooterText(facade().getDefaultUser())));
}

// --- Both print items are off while a print runs ---

// File › Page Setup… opens the page set-up panel over the window; its OK sets the layout of every later print, its
// Cancel keeps the one before, and the print commands wait while it is open.
class PageSetupTest : public MenusFixture {
protected:
    void SetUp() override
    {
        MenusFixture::SetUp();
        printer = std::make_unique<PdfPrintService>(homePath(QStringLiteral("layout.pdf")));
    }
    void TearDown() override
    {
        printer.reset();
        MenusFixture::TearDown();
    }
    // Triggers the item; once its panel is up, chooses the orientation and ends the panel with OK or Cancel.
    void chooseThrough(QAction& item, const char* orientation, bool ok)
    {
        bool answered = false;
        soon([&] {
            auto* panel = window->findChild<QPageSetupDialog*>();
            ASSERT_NE(panel, nullptr);
            EXPECT_TRUE(panel->isVisible());
            EXPECT_TRUE(controller->printDialogOn());
            EXPECT_FALSE(controller->validateMenuItem(tagged(MenuItemTags::kPrintMenuItemTag)));
            auto* button = panel->findChild<QRadioButton*>(QString::fromLatin1(orientation));
            ASSERT_NE(button, nullptr);
            button->click();
            answered = true;
            if (ok)
                panel->accept();
            else
                panel->reject();
        });
        item.trigger();
        EXPECT_TRUE(answered);
        EXPECT_FALSE(controller->printDialogOn());
    }
    std::unique_ptr<PdfPrintService> printer;
};

TEST_F(PageSetupTest, TheChosenLayoutIsUsedByLaterPrintsAndCancelKeepsIt)
{
    showList();
    QAction& item = tagged(MenuItemTags::kPageSetupMenuItemTag);
    EXPECT_TRUE(controller->validateMenuItem(item));
    chooseThrough(item, "landscape", true);
    controller->print();
    ASSERT_EQ(printer->requests, 1);
    EXPECT_EQ(printer->printedLayout.orientation(), QPageLayout::Landscape);

    chooseThrough(item, "portrait", false);
    controller->print();
    EXPECT_EQ(printer->printedLayout.orientation(), QPageLayout::Landscape);
}

// Keeps the print operation open, as the print panel does, until the test ends it.
class HeldPrintService : public PrintService {
public:
    HeldPrintService() { PrintService::setSharedServiceForTesting(this); }
    ~HeldPrintService() override { PrintService::setSharedServiceForTesting(nullptr); }
    HeldPrintService(const HeldPrintService&) = delete;
    HeldPrintService& operator=(const HeldPrintService&) = delete;

    void print(QWidget*, Render, Done done) override
    {
        ++requests;
        m_done = std::move(done);
    }
    void end(bool printed)
    {
        Done done = std::move(m_done);
        m_done = nullptr;
        if (done)
            done(printed);
    }

    int requests = 0;

private:
    Done m_done;
};

struct RunningPrintCase {
    const char* name;
    bool recordPrint; // false: the list print
    bool printed;
};

class PrintItemsWhilePrintingTest : public MenusFixture, public ::testing::WithParamInterface<RunningPrintCase> {
protected:
    // The list print and the record print items: the main menu's and the contextual menu's.
    QList<QAction*> printItems()
    {
        return {&tagged(MenuItemTags::kPrintMenuItemTag), &tagged(306), &contextual(MenuActions::kPrintRecord)};
    }
    void expectItems(bool enabled)
    {
        for (QAction* item : printItems()) {
            EXPECT_EQ(this->enabled(*item), enabled) << item->text().toStdString();
        }
    }
};

TEST_P(PrintItemsWhilePrintingTest, AreOffUntilThePrintEnds)
{
    HeldPrintService printer;
    showList();
    // As a click does: the row becomes current and the only one selected.
    widgetNamed<TKTableView>(window, "mListViewTypesTable")
        ->setCurrentIndex(widgetNamed<TKTableView>(window, "mListViewTypesTable")->model()->index(1, 0));
    expectItems(true);

    if (GetParam().recordPrint)
        controller->printRecord();
    else
        controller->print();
    ASSERT_EQ(printer.requests, 1);
    EXPECT_TRUE(controller->printDialogOn());
    expectItems(false);

    printer.end(GetParam().printed);
    EXPECT_FALSE(controller->printDialogOn());
    expectItems(true);
}

INSTANTIATE_TEST_SUITE_P(Commands, PrintItemsWhilePrintingTest,
    ::testing::Values(RunningPrintCase{"ListPrinted", false, true}, RunningPrintCase{"ListCancelled", false, false},
        RunningPrintCase{"RecordPrinted", true, true}, RunningPrintCase{"RecordCancelled", true, false}),
    [](const ::testing::TestParamInfo<RunningPrintCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
