#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"

#include "editors/TKDetailWindow.h"
#include "editors/TKDetailsWindowController.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "support/GuiFixture.h"

#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <functional>

namespace {

QVariantMap editorStoredRecord(const QString& title)
{
    TessarinDataBaseWrapper& facade = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
    for (std::uint32_t index = 0; index < std::uint32_t(facade.numberOfRecords()); ++index) {
        QVariantMap record;
        if (facade.propertiesofItem(index, &record) == FacadeResult::Success
            && record.value(fieldKey(0)).toString() == title)
            return record;
    }
    return {};
}

// The window run on the record; `prepare` acts once it is up, then its picture is taken and the run cancelled.
QImage editorWindow(
    const QVariantMap& record, int operation, const std::function<void(TKDetailsWindowController&)>& prepare)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TKDetailsWindowController controller;
    controller.setClock([] { return QDateTime(QDate(2025, 6, 5), QTime(12, 0)); });
    QImage image;
    QObject::connect(&controller, &TKDetailsWindowController::windowRunStarted, &controller, [&] {
        if (prepare)
            prepare(controller);
        settleEvents(150);
        image = controller.window()->grab().toImage();
        controller.doCancel();
    });
    controller.orderFrontDetailsWindowWithInfo(record, &operation);
    QLocale::setDefault(saved);
    return image;
}

QVariantMap webLoginWithOwnLabels()
{
    QVariantMap record = editorStoredRecord(QStringLiteral("Bank portal"));
    QVariantMap fields;
    const QStringList labels{QStringLiteral("Site"), QStringLiteral("Login"), QStringLiteral("Password"),
        QStringLiteral("Address"), QStringLiteral("Recovery e-mail"), QStringLiteral("Card expiry date"),
        QStringLiteral("Security answer"), QStringLiteral("Customer number"), QStringLiteral("Branch")};
    for (int i = 0; i < kFieldCount - 1; ++i)
        fields.insert(fieldKey(i), QVariantMap{{kFieldName, labels.at(i)}, {kFieldMask, i == 2 || i == 6 ? 1 : 0}});
    fields.insert(fieldKey(kFieldCount - 1), QVariantMap{{kFieldName, kDateModLabel}, {kFieldMask, 0}});
    record.insert(kRecordCustomFields, fields);
    record.insert(fieldKey(3), QStringLiteral("www.bank.example"));
    record.insert(fieldKey(5), QStringLiteral("09/27"));
    record.insert(kRecordNote, QStringLiteral("Branch opening hours are 9 to 5.\nCall before visiting."));
    record.insert(kKeyAttachment, QVariantMap{{kAttachmentName, QStringLiteral("statement.pdf")}});
    return record;
}

} // namespace

void registerRecordEditorWindowScreenshots(ScreenshotList& list)
{
    list.push_back({QStringLiteral("record-editor-window"), QStringLiteral("new-record"), [] {
                        const QVariantMap record{{kRecordTypeUID, GuiFixture::kWebLoginsUID},
                            {kRecordCategoryUID, GuiFixture::kBusinessUID}};
                        return editorWindow(record, TKDetailsWindowController::kOperationNew, {});
                    }});
    list.push_back({QStringLiteral("record-editor-window"), QStringLiteral("web-login-custom-fields"),
        [] { return editorWindow(webLoginWithOwnLabels(), TKDetailsWindowController::kOperationEdit, {}); }});
    list.push_back({QStringLiteral("record-editor-window"), QStringLiteral("date-picker"), [] {
                        return editorWindow(webLoginWithOwnLabels(), TKDetailsWindowController::kOperationEdit,
                            [](TKDetailsWindowController& window) {
                                window.valueCell(6)->setText(QStringLiteral("3/5/24"));
                                window.dateButton(6)->click();
                            });
                    }});
}
