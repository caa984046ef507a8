#include "lock/TKPasswordWindowController.h"
#include "lock/TSNPasswordGeneratorViewController.h"

#include "facade/TessarinDataBaseWrapper.h"
#include "lock/TKPasswordStrengthMeter.h"
#include "support/GuiFixture.h"
#include "support/SeededPasswordMaker.h"
#include "support/TempHomeFixture.h"
#include "widgets/ModalSession.h"
#include "widgets/Popover.h"
#include "widgets/TSNButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

QStringList tenFrom(const PasswordMaker& maker, unsigned flags, int length)
{
    QStringList passwords;
    for (int index = 0; index < 10; ++index)
        passwords << maker(flags, length).value_or(QString());
    return passwords;
}

class GeneratorFixture : public TempHomeFixture {
protected:
    void SetUp() override
    {
        TempHomeFixture::SetUp();
        data = std::make_unique<GuiFixture>();
    }

    void TearDown() override
    {
        data.reset();
        TempHomeFixture::TearDown();
    }

    void storeOptions(std::uint8_t flags, int length)
    {
        ASSERT_EQ(facade().setPasswordGeneratorFlags(flags), FacadeResult::Success);
        ASSERT_EQ(facade().setPasswordGeneratorLength(length), FacadeResult::Success);
    }
    std::uint8_t storedFlags() { return facade().passwordGeneratorFlags(nullptr); }
    TessarinDataBaseWrapper& facade() { return data->wrapper(); }

    std::unique_ptr<GuiFixture> data;
};

// --- the sheet ---

class SheetTest : public GeneratorFixture {
protected:
    void open(std::uint8_t flags = 0x21, int length = 8)
    {
        storeOptions(flags, length);
        sheet = std::make_unique<TKPasswordWindowController>(&facade());
        sheet->setPasswordMaker(seededPasswordMaker(7));
        sheet->configureUI();
    }

    void TearDown() override
    {
        sheet.reset();
        GeneratorFixture::TearDown();
    }

    std::array<bool, 5> classes() const
    {
        std::array<bool, 5> on{};
        for (int column = 0; column < 5; ++column)
            on[std::size_t(column)] = sheet->classBox(column)->isChecked();
        return on;
    }
    void choosePreset(int item)
    {
        sheet->presetPopup()->setCurrentIndex(item);
        sheet->strengthChange();
    }

    std::unique_ptr<TKPasswordWindowController> sheet;
};

struct PresetCase {
    const char* name;
    int item;
    std::array<bool, 5> classes;
    bool pronounceable;
    bool pronounceableEnabled;
};

class SheetPresets : public SheetTest, public ::testing::WithParamInterface<PresetCase> { };

TEST_P(SheetPresets, SetTheBoxesAndThePronounceableBox)
{
    const PresetCase& testCase = GetParam();
    open(0x02); // upper case alone: every preset changes something
    const float before = sheet->strengthMeter()->progress();
    choosePreset(testCase.item);
    EXPECT_EQ(classes(), testCase.classes);
    EXPECT_EQ(sheet->pronounceableBox()->isChecked(), testCase.pronounceable);
    EXPECT_EQ(sheet->pronounceableBox()->isEnabled(), testCase.pronounceableEnabled);
    EXPECT_GT(sheet->strengthMeter()->progress(), before);
}

INSTANTIATE_TEST_SUITE_P(TKPasswordWindowController, SheetPresets,
    ::testing::Values(PresetCase{"Strongest", 0, {true, true, true, true, true}, false, false},
        PresetCase{"PronounceableWithSymbols", 1, {true, false, true, true, false}, true, false},
        PresetCase{"Memorable", 2, {true, true, true, false, false}, true, true}),
    [](const ::testing::TestParamInfo<PresetCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(SheetTest, SymbolsOrInternationalTurnPronounceableOffAndDisableIt)
{
    open(0x01);
    sheet->characterSetChange();
    EXPECT_TRUE(sheet->pronounceableBox()->isChecked());
    EXPECT_TRUE(sheet->pronounceableBox()->isEnabled());

    sheet->classBox(3)->click();
    EXPECT_FALSE(sheet->pronounceableBox()->isChecked());
    EXPECT_FALSE(sheet->pronounceableBox()->isEnabled());
    sheet->classBox(4)->click();
    sheet->classBox(3)->click();
    EXPECT_FALSE(sheet->pronounceableBox()->isChecked()) << "international is still on";
    EXPECT_FALSE(sheet->pronounceableBox()->isEnabled());
    sheet->classBox(4)->click();
    EXPECT_TRUE(sheet->pronounceableBox()->isChecked());
    EXPECT_TRUE(sheet->pronounceableBox()->isEnabled());
}

struct StoredCase {
    const char* name;
    std::uint8_t stored;
    std::array<bool, 5> classes;
};

class SheetStoredBits : public SheetTest, public ::testing::WithParamInterface<StoredCase> { };

TEST_P(SheetStoredBits, OpenWithTheStoredClasses)
{
    const StoredCase& testCase = GetParam();
    open(testCase.stored, 14);
    EXPECT_EQ(classes(), testCase.classes);
    EXPECT_EQ(sheet->lengthField()->value(), 14);
}

INSTANTIATE_TEST_SUITE_P(TKPasswordWindowController, SheetStoredBits,
    ::testing::Values(StoredCase{"AllClasses", 31, {true, true, true, true, true}},
        StoredCase{"LowerAndDigits", 5, {true, false, true, false, false}},
        StoredCase{"UpperSymbolsPronounceable", 0x2A, {false, true, false, true, false}},
        StoredCase{"None", 0, {false, false, false, false, false}}),
    [](const ::testing::TestParamInfo<StoredCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(SheetTest, GenerateStoresTheBitsAndListsTenOfTheLength)
{
    open(0x21, 8);
    choosePreset(0);
    sheet->lengthField()->setValue(12);
    sheet->generateButton()->click();
    EXPECT_EQ(storedFlags(), 31);
    EXPECT_EQ(facade().passwordGeneratorLength(nullptr), 8) << "the length is not stored";
    EXPECT_EQ(sheet->candidates(), tenFrom(seededPasswordMaker(7), 31, 12));
    ASSERT_EQ(sheet->passwordList()->count(), 10);
    for (const QString& candidate : sheet->candidates())
        EXPECT_EQ(candidate.size(), 12);

    // No class at all: nothing to choose rather than ten blank rows.
    for (int column = 0; column < 5; ++column)
        sheet->classBox(column)->setChecked(false);
    sheet->pronounceableBox()->setChecked(false);
    sheet->generateButton()->click();
    EXPECT_EQ(storedFlags(), 0);
    EXPECT_TRUE(sheet->candidates().isEmpty());
    EXPECT_EQ(sheet->passwordList()->count(), 0);
}

enum class Ending { OkWithRow, OkWithoutRow, Cancel, DoubleClick, NoClassOk };

struct EndingCase {
    const char* name;
    Ending ending;
    bool answersCandidate;
};

class SheetEndings : public SheetTest, public ::testing::WithParamInterface<EndingCase> { };

TEST_P(SheetEndings, AnswerTheChosenCandidateOrNothing)
{
    const EndingCase& testCase = GetParam();
    open(testCase.ending == Ending::NoClassOk ? 0 : 0x07, 10);
    QWidget editor;
    editor.resize(400, 300);
    editor.show();

    QString expected;
    bool ran = false;
    Qt::WindowModality modality = Qt::NonModal;
    bool emptiedInside = false;
    QTimer::singleShot(0, [&] {
        ran = true;
        modality = sheet->windowModality();
        sheet->generateButton()->click();
        QListWidget* list = sheet->passwordList();
        switch (testCase.ending) {
        case Ending::OkWithRow:
            list->setCurrentRow(3);
            expected = sheet->candidates().value(3);
            sheet->okButton()->click();
            break;
        case Ending::OkWithoutRow:
        case Ending::NoClassOk:
            sheet->okButton()->click();
            break;
        case Ending::Cancel:
            list->setCurrentRow(2);
            sheet->cancelButton()->click();
            emptiedInside = sheet->candidates().isEmpty() && list->count() == 0;
            break;
        case Ending::DoubleClick: {
            expected = sheet->candidates().value(5);
            const QRect row = list->visualItemRect(list->item(5));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
            break;
        }
        }
    });
    const QString answer = sheet->displayPasswordGenerationPanel(&editor);
    ASSERT_TRUE(ran);
    EXPECT_EQ(modality, Qt::WindowModal);
    EXPECT_EQ(answer, testCase.answersCandidate ? expected : QString());
    if (testCase.answersCandidate) {
        EXPECT_EQ(answer.size(), 10);
    }
    if (testCase.ending == Ending::Cancel) {
        EXPECT_TRUE(emptiedInside);
    }
    EXPECT_TRUE(sheet->candidates().isEmpty());
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(ModalSession::depth(), 0);
}

INSTANTIATE_TEST_SUITE_P(TKPasswordWindowController, SheetEndings,
    ::testing::Values(EndingCase{"OkWithRow", Ending::OkWithRow, true},
        EndingCase{"OkWithoutRow", Ending::OkWithoutRow, false}, EndingCase{"Cancel", Ending::Cancel, false},
        EndingCase{"DoubleClick", Ending::DoubleClick, true}, EndingCase{"NoClassOk", Ending::NoClassOk, false}),
    [](const ::testing::TestParamInfo<EndingCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(SheetTest, ButtonsOutsideItsSessionEndNoOtherSession)
{
    open();
    QDialog other;
    bool stillRunning = false;
    QTimer::singleShot(0, [&] {
        sheet->okButton()->click();
        sheet->cancelButton()->click();
        stillRunning = ModalSession::depth() == 1;
        ModalSession::stopModal();
    });
    ModalSession::run(other);
    EXPECT_TRUE(stillRunning);
}

// --- the popover ---

class PopoverTest : public GeneratorFixture {
protected:
    void open(std::uint8_t flags, int length)
    {
        storeOptions(flags, length);
        popover = std::make_unique<Popover>();
        controller = std::make_unique<TSNPasswordGeneratorViewController>(&facade());
        controller->setPopover(popover.get());
        controller->setPasswordMaker(seededPasswordMaker(11));
        anchor = std::make_unique<QWidget>();
        anchor->setGeometry(100, 100, 300, 200);
        anchor->show();
    }

    void show()
    {
        controller->showPopoverRelativeToRect(
            QRect(20, 30, 120, 24), *anchor, [this](const QString& password) { handed << password; });
    }

    void TearDown() override
    {
        controller.reset();
        popover.reset();
        anchor.reset();
        GeneratorFixture::TearDown();
    }

    std::unique_ptr<Popover> popover;
    std::unique_ptr<TSNPasswordGeneratorViewController> controller;
    std::unique_ptr<QWidget> anchor;
    QStringList handed;
};

TEST_F(PopoverTest, StartsFromTheStoredOptionsBelowTheRectangle)
{
    open(13, 12);
    show();
    EXPECT_TRUE(controller->lowerCase());
    EXPECT_FALSE(controller->upperCase());
    EXPECT_TRUE(controller->numbers());
    EXPECT_TRUE(controller->specialCharacters());
    EXPECT_FALSE(controller->pronounceable());
    EXPECT_EQ(controller->length(), 12);
    EXPECT_TRUE(controller->lowerCaseBox()->isChecked());
    EXPECT_FALSE(controller->upperCaseBox()->isChecked());
    EXPECT_TRUE(controller->specialCharactersBox()->isChecked());
    EXPECT_EQ(controller->lengthField()->value(), 12);
    EXPECT_EQ(controller->passwords(), tenFrom(seededPasswordMaker(11), 13, 12));

    ASSERT_TRUE(popover->isVisible());
    const QPoint rectBottomLeft = anchor->mapToGlobal(QPoint(20, 30 + 24));
    // Within the width of a window frame.
    EXPECT_NEAR(popover->geometry().left(), rectBottomLeft.x(), 2);
    EXPECT_NEAR(popover->geometry().top(), rectBottomLeft.y(), 2);
}

TEST_F(PopoverTest, SymbolsDropPronounceable)
{
    open(13 | 32, 12);
    show();
    EXPECT_TRUE(controller->pronounceable());
    EXPECT_EQ(controller->generatorFlags(), 13);
    EXPECT_EQ(controller->passwords(), tenFrom(seededPasswordMaker(11), 13, 12));
    EXPECT_NE(controller->passwords(), tenFrom(seededPasswordMaker(11), 13 | 32, 12));

    controller->specialCharactersBox()->click();
    EXPECT_EQ(controller->generatorFlags(), 1 | 4 | 32);
}

TEST_F(PopoverTest, NoClassMeansNoCandidatesAndNoGenerate)
{
    open(32, 8);
    show();
    EXPECT_TRUE(controller->passwords().isEmpty());
    EXPECT_EQ(controller->tableView()->count(), 0);
    EXPECT_FALSE(controller->generateButton()->isEnabled());

    controller->upperCaseBox()->click();
    EXPECT_TRUE(controller->generateButton()->isEnabled());
    EXPECT_EQ(controller->passwords().size(), 10);
}

struct OptionCase {
    const char* name;
    std::function<void(TSNPasswordGeneratorViewController&)> change;
};

class PopoverOptions : public PopoverTest, public ::testing::WithParamInterface<OptionCase> { };

TEST_P(PopoverOptions, EveryChangeMakesTenNewCandidates)
{
    open(3, 8);
    show();
    int asked = 0;
    controller->setPasswordMaker([&asked](unsigned, int) { return QStringLiteral("p%1").arg(++asked); });
    QSignalSpy changed(controller.get(), &TSNPasswordGeneratorViewController::passwordsChanged);
    GetParam().change(*controller);
    EXPECT_EQ(asked, 10);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(controller->passwords().first(), QStringLiteral("p1"));
    EXPECT_EQ(controller->tableView()->count(), 10);
}

INSTANTIATE_TEST_SUITE_P(TSNPasswordGeneratorViewController, PopoverOptions,
    ::testing::Values(OptionCase{"Length", [](auto& c) { c.lengthField()->setValue(20); }},
        OptionCase{"LowerCase", [](auto& c) { c.lowerCaseBox()->click(); }},
        OptionCase{"UpperCase", [](auto& c) { c.setUpperCase(false); }},
        OptionCase{"Numbers", [](auto& c) { c.numbersBox()->click(); }},
        OptionCase{"SpecialCharacters", [](auto& c) { c.specialCharactersBox()->click(); }},
        OptionCase{"Pronounceable", [](auto& c) { c.pronounceableBox()->click(); }},
        OptionCase{"GenerateButton", [](auto& c) { c.generateButton()->click(); }}),
    [](const ::testing::TestParamInfo<OptionCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(PopoverTest, OkHandsTheSelectedCandidateOnly)
{
    open(7, 10);
    show();
    controller->okButton()->click();
    EXPECT_TRUE(handed.isEmpty());
    EXPECT_FALSE(popover->isVisible());

    show();
    controller->tableView()->setCurrentRow(4);
    const QString chosen = controller->passwords().value(4);
    controller->okButton()->click();
    EXPECT_EQ(handed, QStringList{chosen});
    EXPECT_FALSE(popover->isVisible());

    show();
    controller->tableView()->setCurrentRow(1);
    controller->cancelButton()->click();
    EXPECT_EQ(handed.size(), 1);
    EXPECT_FALSE(popover->isVisible());
}

TEST_F(PopoverTest, ReopeningStartsFromTheStoredOptionsAndStoresNothing)
{
    open(5, 9);
    show();
    controller->upperCaseBox()->click();
    controller->lowerCaseBox()->click();
    controller->pronounceableBox()->click();
    controller->lengthField()->setValue(30);
    controller->okButton()->click();
    EXPECT_EQ(storedFlags(), 5);
    EXPECT_EQ(facade().passwordGeneratorLength(nullptr), 9);

    show();
    EXPECT_TRUE(controller->lowerCase());
    EXPECT_FALSE(controller->upperCase());
    EXPECT_TRUE(controller->numbers());
    EXPECT_FALSE(controller->pronounceable());
    EXPECT_EQ(controller->length(), 9);
    EXPECT_TRUE(controller->lowerCaseBox()->isChecked());
    EXPECT_FALSE(controller->upperCaseBox()->isChecked());
    EXPECT_EQ(storedFlags(), 5);
}

TEST_F(PopoverTest, OneSharedControllerInOneSharedPopover)
{
    // The fixture's facade is the shared one.
    TSNPasswordGeneratorViewController& shared = TSNPasswordGeneratorViewController::sharedObject();
    EXPECT_EQ(&shared, &TSNPasswordGeneratorViewController::sharedObject());
    Popover& panel = TSNPasswordGeneratorViewController::popover();
    EXPECT_EQ(shared.parentWidget(), &panel);
    EXPECT_EQ(&panel, &TSNPasswordGeneratorViewController::popover());
}

} // namespace
