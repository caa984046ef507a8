#include "DetailsRowsFixture.h"

#include "editors/TSNAttachmentsCellView.h"
#include "support/FakeAlertPresenter.h"
#include "support/FakeFileChooser.h"

#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <optional>

namespace {

// Every report of the attachment row, with the info it carried (none for a removal).
class RecordingAttachmentDelegate : public TSNAttachmentsCellViewDelegate {
public:
    void attachmentCellViewDidModifyAttachmentWith(
        TSNAttachmentsCellView*, const std::optional<QVariantMap>& attachment) override
    {
        modified.append(attachment);
    }
    void attachmentCellViewShow(TSNAttachmentsCellView* row, const QVariantMap& attachment) override
    {
        shown.append(attachment);
        if (menuToHandBack) {
            auto* menu = new QMenu;
            menu->addAction(QStringLiteral("Save As"));
            row->setAttachmentMenu(menu);
        }
    }

    QList<std::optional<QVariantMap>> modified;
    QList<QVariantMap> shown;
    bool menuToHandBack = false;
};

class AttachmentsRowFixture : public DetailsRowsFixture {
protected:
    void SetUp() override
    {
        DetailsRowsFixture::SetUp();
        m_row.emplace();
        m_row->resize(480, TSNAttachmentsCellView::kRowHeight);
        m_row->setDelegate(&m_rowDelegate);
    }
    void TearDown() override
    {
        m_row.reset();
        DetailsRowsFixture::TearDown();
    }

    // A file of that many bytes in the temporary home.
    QString fileOfSize(const QString& name, qint64 bytes)
    {
        const QString path = homePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
        return path;
    }

    static QVariantMap storedAttachment(const QString& name)
    {
        return {{TSNAttachmentsCellView::kNameKey, name}, {TSNAttachmentsCellView::kSizeKey, QStringLiteral("2 kb")},
            {QStringLiteral("Passkey"), QStringLiteral("abcdefghij0123456789")}};
    }

    void clickAttachOrDelete() { QTest::mouseClick(m_row->attachDetachButton(), Qt::LeftButton); }

    FakeAlertPresenter m_alerts;
    FakeFileChooser m_chooser;
    RecordingAttachmentDelegate m_rowDelegate;
    std::optional<TSNAttachmentsCellView> m_row;
};

// --- Choosing a file: the size text and the 1 MB limit.

struct ChosenFileCase {
    const char* name;
    qint64 bytes;
    const char* sizeText; // nullptr: refused
};

class AttachmentChosenFileTest : public AttachmentsRowFixture, public ::testing::WithParamInterface<ChosenFileCase> { };

TEST_P(AttachmentChosenFileTest, AcceptsBelowTheLimitWithItsSizeTextAndRefusesTheRest)
{
    const ChosenFileCase& row = GetParam();
    const QString path = fileOfSize(QStringLiteral("report.pdf"), row.bytes);
    m_chooser.answerNext({path});

    clickAttachOrDelete();

    ASSERT_EQ(m_chooser.requests.size(), 1);
    EXPECT_EQ(m_chooser.requests.first().title, QStringLiteral("Add"));
    if (row.sizeText == nullptr) {
        ASSERT_EQ(m_alerts.alerts().size(), 1);
        EXPECT_EQ(m_alerts.alerts().first().title, QStringLiteral("Tessarin Dadi"));
        EXPECT_EQ(m_alerts.alerts().first().message, QStringLiteral("The attachment size exceeds 1MB limit."));
        EXPECT_EQ(m_alerts.alerts().first().defaultButton, QStringLiteral("OK"));
        EXPECT_TRUE(m_rowDelegate.modified.isEmpty());
        EXPECT_TRUE(m_row->attachmentDictionary().isEmpty());
        EXPECT_EQ(m_row->attachDetachButton()->text(), QStringLiteral("Attach File"));
        return;
    }
    const QString size = QString::fromLatin1(row.sizeText);
    EXPECT_TRUE(m_alerts.alerts().isEmpty());
    const QVariantMap expected{{TSNAttachmentsCellView::kPathKey, path},
        {TSNAttachmentsCellView::kNameKey, QStringLiteral("report.pdf")}, {TSNAttachmentsCellView::kSizeKey, size}};
    EXPECT_EQ(m_row->attachmentDictionary(), expected);
    ASSERT_EQ(m_rowDelegate.modified.size(), 1);
    EXPECT_EQ(m_rowDelegate.modified.first(), std::optional<QVariantMap>(expected));
    EXPECT_EQ(m_row->attachmentNameButton()->text(), QStringLiteral("report.pdf (%1)").arg(size));
    EXPECT_FALSE(m_row->attachmentNameButton()->isHidden());
    EXPECT_EQ(m_row->attachDetachButton()->text(), QStringLiteral("Delete"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, AttachmentChosenFileTest,
    ::testing::Values(ChosenFileCase{"empty", 0, "0 bytes"}, ChosenFileCase{"one_byte", 1, "1 byte"},
        ChosenFileCase{"bytes", 999, "999 bytes"}, ChosenFileCase{"one_kilobyte", 1000, "1.000000 kb"},
        ChosenFileCase{"two_and_a_half", 2500, "2.500000 kb"},
        ChosenFileCase{"largest_accepted", 1048575, "1048.574951 kb"}, ChosenFileCase{"at_the_limit", 1048576, nullptr},
        ChosenFileCase{"above_the_limit", 1048577, nullptr}),
    [](const ::testing::TestParamInfo<ChosenFileCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(AttachmentsRowFixture, ACancelledPanelChangesNothing)
{
    m_row->setAttachmentDictionary(std::nullopt);
    clickAttachOrDelete();
    EXPECT_EQ(m_chooser.requests.size(), 1);
    EXPECT_TRUE(m_rowDelegate.modified.isEmpty());
    EXPECT_TRUE(m_row->attachmentDictionary().isEmpty());
}

TEST_F(AttachmentsRowFixture, ARowDeletedWhileThePanelIsUpTakesNoChoiceAndReportsNothing)
{
    // A download arriving behind the panel rebuilds the details, deleting the row that opened it.
    auto* row = new TSNAttachmentsCellView;
    row->setDelegate(&m_rowDelegate);
    m_chooser.answerNext({fileOfSize(QStringLiteral("report.pdf"), 10)});
    m_chooser.whilePanelIsUp = [row] { delete row; };

    QTest::mouseClick(row->attachDetachButton(), Qt::LeftButton);

    EXPECT_EQ(m_chooser.requests.size(), 1);
    EXPECT_TRUE(m_rowDelegate.modified.isEmpty());
    EXPECT_TRUE(m_alerts.alerts().isEmpty());
}

// --- Drawing: the texts and the name button's width.

struct DrawnRowCase {
    const char* name;
    std::optional<QVariantMap> attachment;
    const char* nameText;
    const char* buttonTitle;
    bool nameShown;
};

class AttachmentDrawnRowTest : public AttachmentsRowFixture, public ::testing::WithParamInterface<DrawnRowCase> { };

TEST_P(AttachmentDrawnRowTest, ShowsTheNameWithItsSizeOrADash)
{
    const DrawnRowCase& row = GetParam();
    m_row->setAttachmentDictionary(row.attachment);
    EXPECT_EQ(m_row->attachmentNameButton()->text(), QString::fromUtf8(row.nameText));
    EXPECT_EQ(m_row->attachDetachButton()->text(), QString::fromUtf8(row.buttonTitle));
    EXPECT_EQ(!m_row->attachmentNameButton()->isHidden(), row.nameShown);
    EXPECT_FALSE(m_row->attachDetachButton()->isHidden());
    EXPECT_EQ(m_row->textField()->text(), QStringLiteral("Attachment"));
}

INSTANTIATE_TEST_SUITE_P(Rows, AttachmentDrawnRowTest,
    ::testing::Values(DrawnRowCase{"none", std::nullopt, "-", "Attach File", false},
        DrawnRowCase{"empty_info", QVariantMap{}, "-", "Attach File", false},
        DrawnRowCase{"name_and_size",
            QVariantMap{{QStringLiteral("AttacmentName"), QStringLiteral("a.txt")},
                {QStringLiteral("AttachmentFileSize"), QStringLiteral("999 bytes")}},
            "a.txt (999 bytes)", "Delete", true},
        DrawnRowCase{"name_without_size", QVariantMap{{QStringLiteral("AttacmentName"), QStringLiteral("a.txt")}},
            "a.txt", "Delete", true},
        DrawnRowCase{"file_not_here",
            QVariantMap{{QStringLiteral("AttacmentName"), QStringLiteral("a.txt")},
                {QStringLiteral("Passkey"), QStringLiteral("k")}, {QStringLiteral("AttachmentFileMissing"), true}},
            "a.txt (not on this computer)", "Delete", true},
        DrawnRowCase{"markup_literally", QVariantMap{{QStringLiteral("AttacmentName"), QStringLiteral("<b>x</b>")}},
            "<b>x</b>", "Delete", true}),
    [](const ::testing::TestParamInfo<DrawnRowCase>& testCase) { return std::string(testCase.param.name); });

struct NameWidthCase {
    const char* name;
    int measured;
    int width;
};

class AttachmentNameWidthTest : public ::testing::TestWithParam<NameWidthCase> { };

TEST_P(AttachmentNameWidthTest, IsTheTextPlusTenWithinBounds)
{
    EXPECT_EQ(TSNAttachmentsCellView::nameButtonWidth(GetParam().measured), GetParam().width);
}

INSTANTIATE_TEST_SUITE_P(Widths, AttachmentNameWidthTest,
    ::testing::Values(NameWidthCase{"nothing", 0, 150}, NameWidthCase{"just_below_least", 139, 150},
        NameWidthCase{"least", 140, 150}, NameWidthCase{"between", 200, 210}, NameWidthCase{"most", 390, 400},
        NameWidthCase{"above_most", 391, 400}, NameWidthCase{"very_long", 5000, 400}),
    [](const ::testing::TestParamInfo<NameWidthCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(AttachmentsRowFixture, NameButtonIsAtLeast150AndAtMost400WideAndThePullDownEndsWithIt)
{
    m_row->resize(640, TSNAttachmentsCellView::kRowHeight);
    m_row->setAttachmentDictionary(QVariantMap{{TSNAttachmentsCellView::kNameKey, QStringLiteral("a")}});
    EXPECT_EQ(m_row->attachmentNameButton()->width(), 150);
    EXPECT_EQ(m_row->attachmentPopupButton()->geometry().right(), m_row->attachmentNameButton()->geometry().right());
    EXPECT_EQ(m_row->attachmentPopupButton()->width(), 150);

    m_row->setAttachmentDictionary(
        QVariantMap{{TSNAttachmentsCellView::kNameKey, QString(300, QLatin1Char('n')) + QStringLiteral(".txt")}});
    EXPECT_EQ(m_row->attachmentNameButton()->width(), 400);
    EXPECT_EQ(m_row->attachmentPopupButton()->geometry().right(), m_row->attachmentNameButton()->geometry().right());
    EXPECT_EQ(m_row->attachmentPopupButton()->y(), m_row->attachmentNameButton()->y());
    EXPECT_EQ(m_row->attachmentPopupButton()->height(), m_row->attachmentNameButton()->height());
    // Shortened to fit, in full in the tool tip, the size kept.
    EXPECT_NE(m_row->attachmentNameButton()->text(), m_row->attachmentNameButton()->toolTip());
    EXPECT_TRUE(m_row->attachmentNameButton()->text().endsWith(QStringLiteral(".txt")));

    // A narrow row: the name ends before "Delete".
    m_row->resize(420, TSNAttachmentsCellView::kRowHeight);
    EXPECT_LT(m_row->attachmentNameButton()->geometry().right(), m_row->attachDetachButton()->x());
}

// --- Deleting asks first.

TEST_F(AttachmentsRowFixture, DeleteAsksAndNoTheDefaultKeepsTheAttachment)
{
    m_row->setAttachmentDictionary(storedAttachment(QStringLiteral("r.pdf")));
    clickAttachOrDelete();
    ASSERT_EQ(m_alerts.alerts().size(), 1);
    const FakeAlertPresenter::Alert asked = m_alerts.alerts().first();
    EXPECT_EQ(asked.title, QStringLiteral("Tessarin Dadi"));
    EXPECT_EQ(asked.message, QStringLiteral("Are you sure you want to delete attachment?"));
    EXPECT_EQ(asked.defaultButton, QStringLiteral("No"));
    EXPECT_EQ(asked.alternateButton, QStringLiteral("Yes"));
    EXPECT_TRUE(m_rowDelegate.modified.isEmpty());
    EXPECT_EQ(m_row->attachmentDictionary(), storedAttachment(QStringLiteral("r.pdf")));
    EXPECT_TRUE(m_chooser.requests.isEmpty());
}

TEST_F(AttachmentsRowFixture, DeleteAnsweredYesTellsTheDelegateNoneAndShowsAttachFile)
{
    m_row->setAttachmentDictionary(storedAttachment(QStringLiteral("r.pdf")));
    m_alerts.answerNext(kAlertAlternateReturn);
    clickAttachOrDelete();
    ASSERT_EQ(m_rowDelegate.modified.size(), 1);
    EXPECT_EQ(m_rowDelegate.modified.first(), std::nullopt);
    EXPECT_TRUE(m_row->attachmentDictionary().isEmpty());
    EXPECT_EQ(m_row->attachDetachButton()->text(), QStringLiteral("Attach File"));
    EXPECT_EQ(m_row->attachmentNameButton()->text(), QStringLiteral("-"));
    EXPECT_TRUE(m_chooser.requests.isEmpty());
}

// --- Opening: the name's click asks the delegate, which hands the menu back.

TEST_F(AttachmentsRowFixture, ClickingTheNameAsksForTheMenuAndOpensWhatComesBack)
{
    m_row->show();
    m_row->setAttachmentDictionary(storedAttachment(QStringLiteral("r.pdf")));
    m_rowDelegate.menuToHandBack = true;
    QTest::mouseClick(m_row->attachmentNameButton(), Qt::LeftButton);
    ASSERT_EQ(m_rowDelegate.shown.size(), 1);
    EXPECT_EQ(m_rowDelegate.shown.first(), storedAttachment(QStringLiteral("r.pdf")));
    ASSERT_NE(m_row->attachmentMenu(), nullptr);
    EXPECT_TRUE(m_row->attachmentMenu()->isVisible());
    EXPECT_EQ(m_row->attachmentPopupButton()->menu(), m_row->attachmentMenu());
    m_row->attachmentMenu()->hide();

    // A second click replaces the menu; the first one goes.
    QPointer<QMenu> first = m_row->attachmentMenu();
    QTest::mouseClick(m_row->attachmentNameButton(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(m_row->attachmentMenu(), nullptr);
    m_row->attachmentMenu()->hide();
}

// A record whose file is not on this computer (a backup or a sync brought it without the file): the click says so
// and asks for no menu, as there is nothing to open.
TEST_F(AttachmentsRowFixture, ClickingTheNameOfAFileNotHereSaysSoAndOpensNothing)
{
    m_row->show();
    QVariantMap attachment = storedAttachment(QStringLiteral("scan.bin"));
    attachment.remove(TSNAttachmentsCellView::kSizeKey);
    attachment.insert(QStringLiteral("AttachmentFileMissing"), true);
    m_row->setAttachmentDictionary(attachment);
    m_rowDelegate.menuToHandBack = true;
    QTest::mouseClick(m_row->attachmentNameButton(), Qt::LeftButton);
    ASSERT_EQ(m_alerts.alerts().size(), 1);
    EXPECT_EQ(m_alerts.alerts().first().title, QStringLiteral("Tessarin Dadi"));
    EXPECT_EQ(m_alerts.alerts().first().message,
        QStringLiteral("The attachment \"scan.bin\" is not on this computer. It was not in the backup or sync that "
                       "brought this record."));
    EXPECT_EQ(m_alerts.alerts().first().defaultButton, QStringLiteral("OK"));
    EXPECT_TRUE(m_rowDelegate.shown.isEmpty());
    EXPECT_EQ(m_row->attachmentMenu(), nullptr);
}

} // namespace
