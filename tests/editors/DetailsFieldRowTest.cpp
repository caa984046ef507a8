#include "DetailsRowsFixture.h"

#include "editors/DetailsTextField.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

class DetailsFieldRowTest : public DetailsRowsFixture {
protected:
    void SetUp() override
    {
        DetailsRowsFixture::SetUp();
        m_window.resize(520, 120);
        auto* layout = new QVBoxLayout(&m_window);
        m_row = new TSNDetailsFieldCellView(&m_window);
        m_row->setKey(QStringLiteral("Field 3"));
        m_row->setDelegate(&m_delegate);
        layout->addWidget(m_row);
        // Where Tab goes after the row.
        m_next = new QLineEdit(&m_window);
        layout->addWidget(m_next);
    }

    void fill(const QString& value, bool masked, bool editMode, bool showButtons = true)
    {
        m_row->setIsInEditMode(editMode);
        m_row->setValue(value, QStringLiteral("Password"), masked);
        m_row->showActionButtons(showButtons);
    }

    static bool shown(QWidget* widget) { return !widget->isHidden(); }

    QWidget m_window;
    TSNDetailsFieldCellView* m_row = nullptr;
    QLineEdit* m_next = nullptr;
};

struct FieldRowCase {
    const char* name;
    QString value;
    bool masked;
    bool editMode;
    QString shownText;
    int links;
    bool copyShown;
    bool openShown;
};

class FieldRowTableTest : public DetailsFieldRowTest, public ::testing::WithParamInterface<FieldRowCase> { };

TEST_P(FieldRowTableTest, ValueFieldAndButtonsFollowValueMaskAndMode)
{
    const FieldRowCase& c = GetParam();
    fill(c.value, c.masked, c.editMode);
    DetailsTextField* field = m_row->valueField();
    EXPECT_EQ(field->stringValue(), c.shownText);
    EXPECT_EQ(field->urls().size(), c.links);
    if (c.links == 0) {
        // Shown exactly as it stands, markup and all.
        EXPECT_EQ(field->textFormat(), Qt::PlainText);
        EXPECT_EQ(field->text(), c.shownText);
    }
    EXPECT_EQ(shown(m_row->valueCopyButton()), c.copyShown);
    EXPECT_EQ(shown(m_row->openButton()), c.openShown);
    if (c.openShown) {
        EXPECT_LT(m_row->openButton()->x(), m_row->valueCopyButton()->x());
    }
    EXPECT_EQ(m_row->getValue(), c.value);
}

INSTANTIATE_TEST_SUITE_P(Rows, FieldRowTableTest,
    ::testing::Values(FieldRowCase{"masked_value", "abc", true, false, "********", 0, true, false},
        FieldRowCase{"masked_empty", "", true, false, "", 0, false, false},
        FieldRowCase{"address_in_view_mode", "see www.example.com", false, false, "see www.example.com", 1, true, true},
        FieldRowCase{"address_in_edit_mode", "see www.example.com", false, true, "see www.example.com", 0, true, false},
        FieldRowCase{"markup_kept_literally", "<b>x</b>", false, false, "<b>x</b>", 0, true, false},
        FieldRowCase{"script_kept_literally", "<script>alert(1)</script>", false, false, "<script>alert(1)</script>", 0,
            true, false}),
    [](const ::testing::TestParamInfo<FieldRowCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(DetailsFieldRowTest, CopyPutsTheTrueValueOfAMaskedRowOnThePasteboard)
{
    fill(QStringLiteral("abc"), true, false);
    showActive(m_window);
    QTest::mouseClick(m_row->valueCopyButton(), Qt::LeftButton);
    EXPECT_EQ(m_pasteboard->text, std::optional<QString>(QStringLiteral("abc")));
    // As our own copy: marked for clipboard managers, and the clearing's to take.
    EXPECT_TRUE(m_pasteboard->marked);
    EXPECT_TRUE(m_pasteboard->holdsClearableOwnString());
    EXPECT_EQ(lastToast(), QStringLiteral("Copied to clipboard"));
}

TEST_F(DetailsFieldRowTest, MaskAndUnmaskTellTheDelegateAndRenameTheButton)
{
    fill(QStringLiteral("abc"), false, true);
    showActive(m_window);
    QTest::mouseClick(m_row->maskButton(), Qt::LeftButton);
    EXPECT_EQ(lastToast(), QStringLiteral("Field masked"));
    EXPECT_EQ(m_row->maskButton()->text(), QStringLiteral("Unmask"));
    EXPECT_EQ(m_row->valueField()->stringValue(), QStringLiteral("********"));
    QTest::mouseClick(m_row->maskButton(), Qt::LeftButton);
    EXPECT_EQ(lastToast(), QStringLiteral("Field unmasked"));
    EXPECT_EQ(m_row->maskButton()->text(), QStringLiteral("Mask"));
    EXPECT_EQ(m_row->valueField()->stringValue(), QStringLiteral("abc"));
    EXPECT_EQ(m_delegate.reports, (QStringList{"didMask:YES", "didMask:NO"}));
}

TEST_F(DetailsFieldRowTest, OpenHandsTheFirstAddressWithASchemeToTheWorkspace)
{
    fill(QStringLiteral("see www.example.com and https://other.example.org"), false, false);
    showActive(m_window);
    QTest::mouseClick(m_row->openButton(), Qt::LeftButton);
    ASSERT_EQ(m_workspace->opened.size(), 1);
    EXPECT_EQ(m_workspace->opened.first(), QUrl(QStringLiteral("http://www.example.com")));
}

TEST_F(DetailsFieldRowTest, GenerateInsertsTheAcceptedPasswordAndReportsAnEdit)
{
    fill(QStringLiteral("old"), false, true);
    showActive(m_window);
    QTest::mouseClick(m_row->generateButton(), Qt::LeftButton);
    ASSERT_TRUE(m_generator->shownAt.has_value());
    EXPECT_EQ(*m_generator->shownAt, m_row->generateButton()->geometry());
    m_generator->answer(QStringLiteral("Xy9!"));
    EXPECT_EQ(m_row->getValue(), QStringLiteral("Xy9!"));
    EXPECT_EQ(m_row->valueField()->stringValue(), QStringLiteral("Xy9!"));
    EXPECT_EQ(m_delegate.reports, (QStringList{"didStartEditing:VALUE", "didChangeValue:VALUE"}));
    EXPECT_EQ(lastToast(), QStringLiteral("Password generated and inserted"));
}

TEST_F(DetailsFieldRowTest, GenerateCancelledOrEmptyChangesNothing)
{
    fill(QStringLiteral("old"), false, true);
    showActive(m_window);
    QTest::mouseClick(m_row->generateButton(), Qt::LeftButton);
    m_generator->cancel();
    QTest::mouseClick(m_row->generateButton(), Qt::LeftButton);
    m_generator->answer(QString());
    EXPECT_EQ(m_row->getValue(), QStringLiteral("old"));
    EXPECT_TRUE(m_delegate.reports.isEmpty());
    EXPECT_NE(lastToast(), QStringLiteral("Password generated and inserted"));
}

TEST_F(DetailsFieldRowTest, ActionButtonsRunOpenCopyGenerateMaskOrCopyAloneAtTheEnd)
{
    fill(QStringLiteral("www.example.com"), false, false, true);
    showActive(m_window);
    QWidget* buttons[] = {m_row->openButton(), m_row->valueCopyButton(), m_row->generateButton(), m_row->maskButton()};
    for (QWidget* button : buttons)
        EXPECT_TRUE(button->isVisible()) << button->objectName().toStdString();
    for (int at = 1; at < 4; ++at)
        EXPECT_LT(buttons[at - 1]->x(), buttons[at]->x());

    m_row->showActionButtons(false);
    EXPECT_FALSE(m_row->generateButton()->isVisible());
    EXPECT_FALSE(m_row->maskButton()->isVisible());
    EXPECT_TRUE(m_row->valueCopyButton()->isVisible());
    EXPECT_EQ(m_row->valueCopyButton()->geometry().right(), m_row->detailsActionBarView()->width() - 1);
    EXPECT_LT(m_row->openButton()->x(), m_row->valueCopyButton()->x());
}

TEST_F(DetailsFieldRowTest, ClickTypeAndTabReportFocusOneStartEveryChangeAndTheEnd)
{
    fill(QStringLiteral("abc"), false, false);
    showActive(m_window);
    clickInto(*m_row->valueField());
    EXPECT_EQ(m_delegate.count("didFocus:VALUE"), 1);
    EXPECT_EQ(m_delegate.count("didAutoFocus:VALUE"), 1);
    m_delegate.reports.clear();

    typeText(QStringLiteral("de"));
    EXPECT_EQ(
        m_delegate.reports, (QStringList{"didStartEditing:VALUE", "didChangeValue:VALUE", "didChangeValue:VALUE"}));
    EXPECT_EQ(m_row->getValue(), QStringLiteral("abcde"));

    pressKey(Qt::Key_Tab);
    EXPECT_EQ(m_delegate.reports.last(), QStringLiteral("didEndEditing:VALUE"));
    EXPECT_EQ(m_delegate.count("didEndEditing:VALUE"), 1);
    EXPECT_FALSE(m_row->valueField()->isEditing());
    EXPECT_EQ(m_row->valueField()->stringValue(), QStringLiteral("abcde"));
}

TEST_F(DetailsFieldRowTest, TypingInTheLabelReportsTheLabelPart)
{
    fill(QStringLiteral("abc"), false, true);
    showActive(m_window);
    clickInto(*m_row->labelField());
    EXPECT_EQ(m_delegate.count("didFocus:LABEL"), 1);
    typeText(QStringLiteral("!"));
    EXPECT_EQ(m_delegate.count("didStartEditing:LABEL"), 1);
    EXPECT_EQ(m_delegate.count("didChangeValue:LABEL"), 1);
    EXPECT_EQ(m_row->getLabel(), QStringLiteral("Password!"));
}

class MaskedEditTest : public DetailsFieldRowTest, public ::testing::WithParamInterface<bool> { };

TEST_P(MaskedEditTest, MaskedValueIsClearWhileEditedAndHiddenAfterUnlessTheRowIsActive)
{
    const bool active = GetParam();
    m_row->setIsActive(active);
    fill(QStringLiteral("abc"), true, true);
    showActive(m_window);
    EXPECT_EQ(m_row->valueField()->stringValue(), active ? QStringLiteral("abc") : QStringLiteral("********"));
    clickInto(*m_row->valueField());
    EXPECT_EQ(m_row->valueField()->currentText(), QStringLiteral("abc"));
    typeText(QStringLiteral("d"));
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(m_row->getValue(), QStringLiteral("abcd"));
    EXPECT_EQ(m_row->valueField()->stringValue(), active ? QStringLiteral("abcd") : QStringLiteral("********"));

    // A second edit of the same row goes the same way.
    clickInto(*m_row->valueField());
    EXPECT_EQ(m_row->valueField()->currentText(), QStringLiteral("abcd"));
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(m_row->valueField()->stringValue(), active ? QStringLiteral("abcd") : QStringLiteral("********"));
}

INSTANTIATE_TEST_SUITE_P(Rows, MaskedEditTest, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& testCase) { return std::string(testCase.param ? "active" : "other"); });

} // namespace
