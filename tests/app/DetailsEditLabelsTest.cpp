// The labels and masks the record details view shows once a record is opened for editing, and again after Save:
// every road into edit mode, for a web login from every place a record comes from. Labels and masks are checked
// against the record's type, not only the values.
#include "ControllerFixture.h"

#include "app/MainWindow.h"
#include "app/MenuItemTags.h"
#include "app/PasswordPanelKeys.h"
#include "app/RecordBrowser/RecordListModel.h"
#include "cloud/CloudDownload.h"
#include "cloud/CloudRows.h"
#include "cloud/SharedRecords.h"
#include "editors/DetailsTextField.h"
#include "editors/TSNDetailsFieldCellView.h"
#include "editors/TSNDetailsHeaderCellView.h"
#include "editors/TSNRecordDetailsViewController.h"
#include "exchange/FacadeExchange.h"
#include "facade/RecordFieldDefinitions.h"
#include "facade/StoredItemKeys.h"
#include "model/BlowfishWrapper.h"
#include "model/TSNRecord.h"
#include "model/TSNType.h"
#include "model/TSNUID.h"
#include "support/SharedPackages.h"
#include "support/WidgetNamed.h"
#include "sync/TSNDataBase.h"
#include "widgets/TSNUtility.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

const QString kPassword = QStringLiteral("pw-Secret-42");
const QString kUser = QStringLiteral("anna");
const QString kSite = QStringLiteral("shop.example.org");

class DetailsEditLabels;

// Where the web login comes from; each puts one into the store and answers its title.
struct Source {
    const char* name;
    std::function<QString(DetailsEditLabels&)> add;
};

// How the person opens the record shown for editing.
struct Road {
    const char* name;
    std::function<void(DetailsEditLabels&)> open;
};

class DetailsEditLabels : public ControllerFixture, public ::testing::WithParamInterface<std::tuple<Source, Road>> {
public:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        useFixtureData();
        TSNUtility::setUniversallyMasked(true);
        controller = &makeShownController();
        ASSERT_EQ(facade().propertiesForType(TSNUID::kWebLoginUID, &webLogin), FacadeResult::Success);
        // The web login's own masked field, which the records below fill with the password.
        for (int i = 1; i < kFieldCount - 1 && passwordKey.isEmpty(); ++i) {
            if (webLogin.value(fieldKey(i)).toMap().value(kFieldMask).toBool())
                passwordKey = fieldKey(i);
        }
        ASSERT_FALSE(passwordKey.isEmpty());
    }
    void TearDown() override
    {
        TSNUtility::setUniversallyMasked(true);
        ControllerFixture::TearDown();
    }

    TSNRecordDetailsViewController& view() { return *controller->recordDetailsView(); }

    // A web login as the other side would hold it: title, the first two unmasked fields and the password.
    QVariantMap webLoginRecord(const QString& title)
    {
        QVariantMap record{{kItemUID, TSNUID::uniqueUID()}, {kRecordTypeUID, TSNUID::kWebLoginUID},
            {kRecordType, webLogin.value(kItemName)}, {kRecordCategoryUID, kUnfiledUIDText}, {fieldKey(0), title},
            {passwordKey, kPassword}, {kRecordNote, QString()}, {kItemIconID, webLogin.value(kItemIconID)},
            {kItemTimestamp, 800000000.0}, {kRecordUniqueID, 4242}};
        for (int i = 1; i < kFieldCount; ++i) {
            if (!record.contains(fieldKey(i)))
                record.insert(fieldKey(i), QString());
        }
        QStringList plain{kUser, kSite};
        for (int i = 1; i < kFieldCount - 1 && !plain.isEmpty(); ++i) {
            if (fieldKey(i) != passwordKey)
                record.insert(fieldKey(i), plain.takeFirst());
        }
        return record;
    }

    // Typed into the details view's new record of the web login type, then saved.
    QString typed()
    {
        const QString title = QStringLiteral("Typed login");
        view().showNewRecordModeFrom({{kRecordCategoryUID, kUnfiledUIDText}, {kRecordTypeUID, TSNUID::kWebLoginUID}});
        clock.advance(1);
        QApplication::processEvents();
        typeInto(fieldKey(0), title);
        typeInto(passwordKey, kPassword);
        view().saveButton()->click();
        return title;
    }

    QString imported()
    {
        EXPECT_EQ(FacadeExchange(facade()).importQRFFile(PasswordPanelKeys::kSampleRecordsPath, QString()),
            FacadeExchange::kSuccess);
        for (const QVariant& entry : facade().mItems()) {
            const QVariantMap record = entry.toMap();
            if (record.value(kRecordTypeUID).toString() == TSNUID::kWebLoginUID
                && !GuiFixture::recordTitles().contains(record.value(fieldKey(0)).toString()))
                return record.value(fieldKey(0)).toString();
        }
        ADD_FAILURE() << "the sample records hold no web login";
        return {};
    }

    // Another installation's record, brought by a cloud download as its rows travel.
    QString downloaded()
    {
        const QString title = QStringLiteral("Downloaded login");
        const BlowfishWrapper key(QString{});
        const std::optional<CloudRows::RecordRows> rows = CloudRows::recordRows(webLoginRecord(title), key, {});
        EXPECT_TRUE(rows);
        if (!rows)
            return {};
        const std::optional<QVariantMap> record = CloudDownload::createRecordFromArray(
            QJsonArray::fromStringList(rows->row), QJsonArray::fromStringList(rows->customFieldRow), webLogin, key);
        EXPECT_TRUE(record);
        if (!record)
            return {};
        EXPECT_EQ(facade().addRecordWithDictionary(*record), FacadeResult::Success);
        (void)facade().saveToDataBase();
        return title;
    }

    // A mobile edition's record, as its database hands it over.
    QString fromDevice()
    {
        const QString title = QStringLiteral("Device login");
        const std::shared_ptr<TSNRecord> record = TSNRecord::createRecord();
        record->setMType(TSNType::createTypeFromDefaultDictionary(webLogin));
        const QVariantMap values = webLoginRecord(title);
        for (int i = 1; i < TSNRecord::kValueCount; ++i)
            record->setValue(i, values.value(fieldKey(i - 1)).toString());
        record->setMDUID(4343);
        record->setTimeStamp(800000000.0);
        QVariantMap handed = TSNDataBase::dictionaryFromRecord(*record);
        handed.insert(kItemUID, TSNUID::uniqueUID());
        handed.insert(kRecordCategoryUID, kUnfiledUIDText);
        EXPECT_EQ(facade().addRecordWithDictionary(handed), FacadeResult::Success);
        (void)facade().saveToDataBase();
        return title;
    }

    // Shared from another account and imported from the records received.
    QString received()
    {
        const QString title = QStringLiteral("Received login");
        const std::optional<QVariantMap> payload = SharedRecords::getJSONDataForRecords(
            {webLoginRecord(title)}, QStringLiteral("bob@example.com"), QStringLiteral("share-pw"), false);
        EXPECT_TRUE(payload);
        if (!payload)
            return {};
        EXPECT_EQ(SharedRecords::importPackage(facade(), SharedPackages::received(*payload), QStringLiteral("share-pw"))
                      .records,
            1);
        return title;
    }

    void typeInto(const QString& key, const QString& text)
    {
        if (key == fieldKey(0)) {
            auto* header = qobject_cast<TSNDetailsHeaderCellView*>(view().rowView(0));
            ASSERT_NE(header, nullptr);
            focusAndType(*header->valueField(), text);
            return;
        }
        TSNDetailsFieldCellView* field = fieldRow(key);
        ASSERT_NE(field, nullptr) << key.toStdString();
        focusAndType(*field->valueField(), text);
    }

    static void focusAndType(DetailsTextField& field, const QString& text)
    {
        field.makeFirstResponder();
        QApplication::processEvents();
        QWidget* editor = field.editor();
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClicks(editor, text);
        QApplication::processEvents();
    }

    void show(const QString& title)
    {
        controller->updateTables();
        QApplication::processEvents();
        RecordListModel& model = *controller->recordListModel();
        int row = -1;
        for (int i = 0; i < model.rowCount() && row < 0; ++i) {
            if (model.index(i).data(RecordListModel::RecordRole).toMap().value(fieldKey(0)).toString() == title)
                row = i;
        }
        ASSERT_GE(row, 0) << "not listed: " << title.toStdString();
        widgetNamed<QListView>(controller->mainWindow(), "mColumnViewDescriptionTable")
            ->selectionModel()
            ->setCurrentIndex(model.index(row), QItemSelectionModel::ClearAndSelect);
        QApplication::processEvents();
        ASSERT_EQ(view().recordDictionary().value(fieldKey(0)).toString(), title);
    }

    TSNDetailsFieldCellView* fieldRow(const QString& key)
    {
        for (int row = 0; row < view().rowCount(); ++row) {
            auto* field = qobject_cast<TSNDetailsFieldCellView*>(view().rowView(row));
            if (field != nullptr && field->key() == key)
                return field;
        }
        return nullptr;
    }

    // Waits for the view's delayed focus to land in edit mode.
    void settleInEditMode()
    {
        for (int step = 0; step < 20 && !view().isEditing(); ++step) {
            clock.advance(TSNRecordDetailsViewController::kFocusAfterClickMs);
            QApplication::processEvents();
        }
        clock.advance(TSNRecordDetailsViewController::kFocusAfterClickMs);
        QApplication::processEvents();
    }

    // Every field row shows the label and mask the record shows in view mode; a masked value is hidden unless its row
    // is being edited.
    void expectTypeLabelsAndMasks(const char* when)
    {
        SCOPED_TRACE(when);
        int fieldRows = 0;
        for (int row = 0; row < view().rowCount(); ++row) {
            auto* field = qobject_cast<TSNDetailsFieldCellView*>(view().rowView(row));
            if (field == nullptr)
                continue;
            ++fieldRows;
            const QVariantMap descriptor = shownDefinitions.value(field->key()).toMap();
            SCOPED_TRACE(field->key().toStdString());
            EXPECT_EQ(field->labelField()->stringValue(), descriptor.value(kFieldName).toString());
            EXPECT_EQ(field->isMasked(), descriptor.value(kFieldMask).toBool());
            const bool beingEdited = field->isAncestorOf(QApplication::focusWidget()) || field->isActive();
            if (field->key() == passwordKey && !beingEdited) {
                EXPECT_EQ(field->valueField()->text(), TSNDetailsFieldCellView::kMaskedText);
            }
        }
        EXPECT_GT(fieldRows, 0);
    }

    QVariantMap webLogin;
    QString passwordKey;
    // The labels and masks the record shows in view mode: its own, else its type's.
    QVariantMap shownDefinitions;
    RecordingController* controller = nullptr;
};

TEST_P(DetailsEditLabels, EditModeAndTheSavedRecordShowTheTypesLabelsAndMasks)
{
    const auto& [source, road] = GetParam();
    const QString title = source.add(*this);
    ASSERT_FALSE(title.isEmpty());
    show(title);
    ASSERT_FALSE(view().isEditing());
    shownDefinitions = recordFieldDefinitions(view().recordDictionary());
    // Whatever the road it came by, the web login's password is masked and its fields labelled.
    EXPECT_TRUE(shownDefinitions.value(passwordKey).toMap().value(kFieldMask).toBool());
    EXPECT_FALSE(shownDefinitions.value(passwordKey).toMap().value(kFieldName).toString().isEmpty());
    expectTypeLabelsAndMasks("view mode");

    road.open(*this);
    settleInEditMode();
    ASSERT_TRUE(view().isEditing() || view().isAdding());
    ASSERT_EQ(view().rowCount(), TSNRecordDetailsViewController::sRecordKeysArray().size());
    expectTypeLabelsAndMasks("edit mode");

    // A change, then File > Save Record.
    typeInto(fieldKey(0), QStringLiteral(" 2"));
    ASSERT_TRUE(view().canSaveDocument());
    controller->performMenuAction(*controller->mainWindow()->menuItemWithTag(MenuItemTags::kSaveRecordMenuItemTag));
    QApplication::processEvents();
    ASSERT_FALSE(view().canSaveDocument());
    ASSERT_FALSE(view().isEditing());
    expectTypeLabelsAndMasks("after Save");
    const TSNDetailsFieldCellView* password = fieldRow(passwordKey);
    ASSERT_NE(password, nullptr);
    EXPECT_FALSE(password->getValue().isEmpty());
    EXPECT_EQ(password->valueField()->text(), TSNDetailsFieldCellView::kMaskedText);
}

// A type chosen in the pop-up brings its labels and masks, also to a record that showed its old type's, and keeps
// its masks once saved.
TEST_F(DetailsEditLabels, ATypeChosenInThePopUpBringsItsLabelsAndMasks)
{
    QVariantMap record = webLoginRecord(QStringLiteral("Unfiled login"));
    record.insert(kRecordTypeUID, kUnfiledUIDText);
    record.remove(kRecordType);
    ASSERT_EQ(facade().addRecordWithDictionary(record), FacadeResult::Success);
    show(QStringLiteral("Unfiled login"));
    shownDefinitions = webLogin;
    const qsizetype position = view().typeIDs().indexOf(TSNUID::kWebLoginUID);
    ASSERT_GE(position, 0);
    view().typesPopupButton()->setCurrentIndex(int(position));
    view().typeChanged();
    QApplication::processEvents();
    ASSERT_TRUE(view().isEditing());
    expectTypeLabelsAndMasks("edit mode");
    view().saveButton()->click();
    QApplication::processEvents();
    ASSERT_FALSE(view().canSaveDocument());
    expectTypeLabelsAndMasks("after Save");
    show(QStringLiteral("Unfiled login"));
    expectTypeLabelsAndMasks("shown again");
    EXPECT_EQ(fieldRow(passwordKey)->valueField()->text(), TSNDetailsFieldCellView::kMaskedText);
}

using T = DetailsEditLabels;

INSTANTIATE_TEST_SUITE_P(SourcesAndRoads, DetailsEditLabels,
    ::testing::Combine(::testing::Values(Source{"Typed", [](T& test) { return test.typed(); }},
                           Source{"Imported", [](T& test) { return test.imported(); }},
                           Source{"Downloaded", [](T& test) { return test.downloaded(); }},
                           Source{"FromDevice", [](T& test) { return test.fromDevice(); }},
                           Source{"Received", [](T& test) { return test.received(); }}),
        ::testing::Values(Road{"ClickOnThePassword",
                              [](T& test) {
                                  TSNDetailsFieldCellView* password = test.fieldRow(test.passwordKey);
                                  ASSERT_NE(password, nullptr);
                                  QTest::mouseClick(password->valueField(), Qt::LeftButton);
                              }},
            Road{"EditButton",
                [](T& test) { widgetNamed<QPushButton>(test.controller->mainWindow(), "mEditButton")->click(); }},
            Road{"EditRecordMenu",
                [](T& test) { test.controller->performMenuAction(*test.controller->mainWindow()->menuItemWithTag(301)); }},
            Road{"EditRecordShortcut",
                [](T& test) { QTest::keyClick(test.controller->mainWindow(), Qt::Key_E, Qt::ControlModifier); }})),
    [](const ::testing::TestParamInfo<std::tuple<Source, Road>>& testCase) {
        return std::string(std::get<0>(testCase.param).name) + "_" + std::get<1>(testCase.param).name;
    });

} // namespace
