#include "DetailsRowsFixture.h"

#include "editors/DetailsTextField.h"
#include "model/TKUserDefaults.h"
#include "platform/NotificationCenter.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

class DetailsHeaderRowTest : public DetailsRowsFixture {
protected:
    void SetUp() override
    {
        DetailsRowsFixture::SetUp();
        m_row.resize(420, 80);
        m_row.setDelegate(&m_delegate);
    }

    // The title's lines at the field's width.
    int lineCount() const
    {
        const QFontMetrics metrics(m_row.valueField()->font());
        const int height =
            metrics.boundingRect(QRect(0, 0, m_row.valueField()->width(), 30000), Qt::TextWordWrap, m_row.getValue())
                .height();
        return qRound(double(height) / metrics.lineSpacing());
    }

    // The date line's bottom edge 20 below the title's.
    void expectDateTwentyBelowTitle() const
    {
        const QRect title = m_row.valueField()->geometry();
        const QRect date = m_row.dateModifiedField()->geometry();
        EXPECT_EQ(date.y() + date.height(), title.y() + title.height() + 20);
        EXPECT_EQ(title.y(), m_row.iconButton()->y());
    }

    TSNDetailsHeaderCellView m_row;
};

TEST_F(DetailsHeaderRowTest, OneLineTitleIsThirtyHigh)
{
    m_row.setValue(QStringLiteral("Bank"), QStringLiteral("Date Modified: May 1, 2026"), QImage(), false);
    EXPECT_EQ(m_row.calculateHeightForTitle(), 30);
    EXPECT_EQ(m_row.valueField()->height(), 30);
    expectDateTwentyBelowTitle();
}

TEST_F(DetailsHeaderRowTest, ThreeWrappedLinesGrowTheTitleAndTheRow)
{
    m_row.setValue(QStringLiteral("Bank"), QStringLiteral("Date Modified: May 1, 2026"), QImage(), false);
    const int oneLineRow = m_row.height();
    QString title = QStringLiteral("Savings");
    while (lineCount() < 3) {
        title += QStringLiteral(" account");
        m_row.setValue(title, QStringLiteral("Date Modified: May 1, 2026"), QImage(), false);
    }
    ASSERT_EQ(lineCount(), 3);
    const QFontMetrics metrics(m_row.valueField()->font());
    const int laidOut =
        metrics.boundingRect(QRect(0, 0, m_row.valueField()->width(), 30000), Qt::TextWordWrap, title).height();
    EXPECT_GT(laidOut, 2 * metrics.lineSpacing());
    EXPECT_EQ(m_row.calculateHeightForTitle(), laidOut);
    EXPECT_EQ(m_row.valueField()->height(), laidOut);
    EXPECT_GT(m_row.height(), oneLineRow);
    expectDateTwentyBelowTitle();
    // The title ends before the star.
    EXPECT_LE(m_row.valueField()->geometry().right(), m_row.favoriteButton()->x());
}

TEST_F(DetailsHeaderRowTest, LoginButtonOnlyWhenAskedAndItRunsTheGivenAction)
{
    int logins = 0;
    m_row.setWebLogin([&logins](TSNDetailsHeaderCellView&) { ++logins; });
    m_row.setValue(QStringLiteral("Mail"), QString(), QImage(), false);
    showActive(m_row);
    EXPECT_FALSE(m_row.loginButton()->isVisible());
    m_row.setValue(QStringLiteral("Mail"), QString(), QImage(), true);
    EXPECT_TRUE(m_row.loginButton()->isVisible());
    QTest::mouseClick(m_row.loginButton(), Qt::LeftButton);
    EXPECT_EQ(logins, 1);
}

TEST_F(DetailsHeaderRowTest, IconAndStarReportOncePerClick)
{
    m_row.setValue(QStringLiteral("Mail"), QString(), QImage(), false);
    m_row.setFavoriteSelected(false);
    showActive(m_row);
    QTest::mouseClick(m_row.iconButton(), Qt::LeftButton);
    QTest::mouseClick(m_row.favoriteButton(), Qt::LeftButton);
    EXPECT_EQ(m_delegate.reports, (QStringList{"didTapOnIcon", "didTapOnFavorite"}));
    EXPECT_TRUE(m_row.favoriteButton()->isChecked());
    m_row.setFavoriteSelected(false);
    EXPECT_FALSE(m_row.favoriteButton()->isChecked());
}

TEST_F(DetailsHeaderRowTest, TitleClickTypingAndLeavingAreReported)
{
    m_row.setValue(QStringLiteral("<script>x</script>"), QString(), QImage(), false);
    EXPECT_EQ(m_row.valueField()->text(), QStringLiteral("<script>x</script>"));
    QLineEdit after(&m_row);
    after.setGeometry(0, 70, 10, 10);
    showActive(m_row);
    clickInto(*m_row.valueField());
    typeText(QStringLiteral("!"));
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(
        m_delegate.reports, (QStringList{"didFocus", "didStartEditing", "didChangeValue:VALUE", "didEndEditing"}));
    EXPECT_EQ(m_row.getValue(), QStringLiteral("<script>x</script>!"));
}

class DetailsNoteRowTest : public DetailsRowsFixture {
protected:
    void SetUp() override
    {
        DetailsRowsFixture::SetUp();
        m_row.resize(420, 140);
        m_row.setDelegate(&m_delegate);
    }

    bool placeholderShown() const { return !m_row.placeholderTextField()->isHidden(); }

    TSNDetailsNoteCellView m_row;
};

TEST_F(DetailsNoteRowTest, PlaceholderWhileEmptyGoneAfterAKeyBackAfterDeletingIt)
{
    m_row.setIsInEditMode(true);
    m_row.setContentString(QString());
    showActive(m_row);
    EXPECT_TRUE(placeholderShown());
    clickInto(*m_row.notesTextField());
    typeText(QStringLiteral("a"));
    EXPECT_FALSE(placeholderShown());
    pressKey(Qt::Key_Backspace);
    EXPECT_TRUE(placeholderShown());
    EXPECT_EQ(m_delegate.count("didChangeValue:VALUE"), 2);
    m_row.setContentString(QStringLiteral("kept"));
    EXPECT_FALSE(placeholderShown());
}

TEST_F(DetailsNoteRowTest, ReturnInsertsALineFeedAndKeepsTheFocus)
{
    m_row.setIsInEditMode(true);
    m_row.setContentString(QStringLiteral("one"));
    showActive(m_row);
    clickInto(*m_row.notesTextField());
    EXPECT_EQ(m_delegate.count("didFocus:VALUE"), 1);
    pressKey(Qt::Key_Return);
    typeText(QStringLiteral("two"));
    EXPECT_EQ(m_row.getValue(), QStringLiteral("one\ntwo"));
    EXPECT_TRUE(m_row.notesTextField()->isEditing());
    EXPECT_EQ(QApplication::focusWidget(), m_row.notesTextField()->editor());
}

TEST_F(DetailsNoteRowTest, AnAddressIsALinkOutsideEditModeAndPlainInIt)
{
    const QString notes = QStringLiteral("see www.example.com <i>now</i>");
    m_row.setIsInEditMode(true);
    m_row.setContentString(notes);
    EXPECT_TRUE(m_row.notesTextField()->urls().isEmpty());
    EXPECT_EQ(m_row.notesTextField()->text(), notes);

    m_row.setIsInEditMode(false);
    m_row.setContentString(notes);
    ASSERT_EQ(m_row.notesTextField()->urls(), QStringList{QStringLiteral("www.example.com")});
    Q_EMIT m_row.notesTextField()->linkActivated(QStringLiteral("http://www.example.com"));
    ASSERT_EQ(m_workspace->opened.size(), 1);
    EXPECT_EQ(m_workspace->opened.first(), QUrl(QStringLiteral("http://www.example.com")));
}

class DetailsRowFontsTest : public DetailsRowsFixture { };

TEST_F(DetailsRowFontsTest, FontChangeGivesEveryFieldTheNewFamilyAtItsOwnSize)
{
    TSNDetailsFieldCellView field;
    TSNDetailsHeaderCellView header;
    TSNDetailsNoteCellView notes;
    const QList<QWidget*> keepingSize = {field.labelField(), field.valueField(), header.dateModifiedField(),
        notes.notesTextField(), notes.placeholderTextField(), notes.textField()};
    QList<int> sizes;
    for (QWidget* widget : keepingSize)
        sizes.append(widget->font().pixelSize());
    ASSERT_NE(sizes.first(), sizes.at(1));

    QFont chosen(QStringLiteral("Tessarin Test Serif"));
    chosen.setPixelSize(21);
    TKUserDefaults::standardUserDefaults().setAppFont(chosen);
    NotificationCenter::defaultCenter().post(DetailsRowSupport::kFontChangedNotification);
    QApplication::processEvents();

    for (qsizetype at = 0; at < keepingSize.size(); ++at) {
        SCOPED_TRACE(keepingSize.at(at)->objectName().toStdString());
        EXPECT_EQ(keepingSize.at(at)->font().family(), QStringLiteral("Tessarin Test Serif"));
        EXPECT_EQ(keepingSize.at(at)->font().pixelSize(), sizes.at(at));
    }
    // The title also takes the application font's size.
    EXPECT_EQ(header.valueField()->font().family(), QStringLiteral("Tessarin Test Serif"));
    EXPECT_EQ(header.valueField()->font().pixelSize(), 21);
}

} // namespace
