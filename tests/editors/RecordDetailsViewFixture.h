#pragma once

#include "DetailsRowsFixture.h"

#include "editors/RecordDetailsHost.h"
#include "editors/TSNRecordDetailsViewController.h"

#include "support/FakeAlertPresenter.h"
#include "support/FakeClock.h"

#include <QMenu>
#include <QStringList>
#include <QVariantList>

// A host that writes down every call and passes the stores on to the facade, so what was stored can be read back.
class RecordingDetailsHost : public RecordDetailsHost {
public:
    explicit RecordingDetailsHost(TessarinDataBaseWrapper& facade)
        : m_facade(facade)
    {
    }

    void updateSaveRecordItem() override { calls.append(QStringLiteral("updateSaveRecordItem")); }
    FacadeResult addRecordForm(const QVariantMap& record) override
    {
        calls.append(QStringLiteral("addRecordForm"));
        stored.append(record);
        return m_facade.addNewItem(record);
    }
    FacadeResult saveRecordDictionary(QVariantMap record, std::uint32_t index, bool reload, bool sync) override
    {
        (void)reload;
        calls.append(QStringLiteral("saveRecordDictionary"));
        stored.append(record);
        return m_facade.replaceItem(record, index, sync);
    }
    void relodDataAfterSave() override { calls.append(QStringLiteral("relodDataAfterSave")); }
    FacadeResult saveFavoriteRecordDictionary(QVariantMap record, std::uint32_t index, bool reload) override
    {
        (void)reload;
        calls.append(QStringLiteral("saveFavoriteRecordDictionary"));
        stored.append(record);
        return m_facade.replaceFavoriteRecordItem(record, index);
    }
    void reloadCategories() override { calls.append(QStringLiteral("reloadCategories")); }
    void updateTables() override { calls.append(QStringLiteral("updateTables")); }
    void webLogin() override { calls.append(QStringLiteral("webLogin")); }
    void quitApp() override { calls.append(QStringLiteral("quitApp")); }
    // An empty menu standing for the attachment menu of the file.
    QMenu* attachmentMenuForFile(const QString& path) override
    {
        calls.append(QStringLiteral("attachmentMenuForFile:") + path);
        return new QMenu;
    }
    QString temporaryCopyOfAttachment(std::int64_t recordIndex) override
    {
        calls.append(QStringLiteral("temporaryCopyOfAttachment:%1").arg(recordIndex));
        return QStringLiteral("/copies/temp-1.pdf");
    }

    int count(const QString& call) const { return int(calls.count(call)); }

    QStringList calls;
    QList<QVariantMap> stored;

private:
    TessarinDataBaseWrapper& m_facade;
};

// The record details view over the GUI fixture in a shown window, with alerts, the scheduler's clock and the wall
// clock in the test's hands.
class RecordDetailsViewFixture : public DetailsRowsFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The fixture's record at the item index, as the record list hands it in.
    QVariantMap storedRecordAt(std::uint32_t index);
    void showRecordAt(std::uint32_t index);
    // The item index of the fixture's record with the title.
    std::uint32_t indexOf(const QString& title);
    // The field row of the key; fails the test when there is none.
    TSNDetailsFieldCellView* fieldRow(const QString& key) const;
    TSNDetailsHeaderCellView* headerRow() const;
    // A record of the type with the given values and nothing else but empty notes.
    static QVariantMap recordWith(const QString& typeUID, const QVariantMap& values);
    // A click into the row's value field as a person makes it, answered by the view's deferred focus.
    void clickIntoValue(TSNDetailsFieldCellView& row);

    std::unique_ptr<FakeAlertPresenter> m_alerts;
    std::unique_ptr<FakeClockScheduler> m_scheduler;
    std::unique_ptr<RecordingDetailsHost> m_host;
    std::unique_ptr<QWidget> m_window;
    TSNRecordDetailsViewController* m_view = nullptr;
};
