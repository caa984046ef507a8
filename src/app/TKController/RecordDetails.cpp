// The record details view in the main window: the controller makes it, puts it into the details slot and hands it
// the records the list shows through the RecordDetailsPane interface.
#include "app/TKController.h"

#include "app/MainWindow.h"
#include "app/RecordDetailsPane.h"
#include "editors/TSNRecordDetailsViewController.h"

#include <QLayout>

namespace {

class DetailsViewPane : public RecordDetailsPane {
public:
    explicit DetailsViewPane(TSNRecordDetailsViewController& view)
        : m_view(view)
    {
    }

    void setRecordDictionary(const QVariantMap& record, std::int64_t recordIndex) override
    {
        m_view.setRecordDictionary(record, recordIndex);
        // An empty list empties the pane, unless a new record or a change is pending there.
        if (record.isEmpty() && recordIndex < 0 && !m_view.recordUnsaved() && !m_view.isAdding()) {
            m_view.setRecordDictionaryProperty(QVariantMap());
            m_view.setIsEditing(false);
            m_view.reloadData();
        }
    }
    void setRecordDictionary(const QVariantMap& record) override { m_view.setRecordDictionaryProperty(record); }
    void reloadDetailsTable() override { m_view.reloadData(); }
    void followDownloadedRecord(const std::optional<QVariantMap>& stored, std::int64_t recordIndex) override
    {
        m_view.followDownloadedRecord(stored, recordIndex);
    }
    void showNewRecordModeFrom(const QVariantMap& record) override { m_view.showNewRecordModeFrom(record); }
    void setEditModeForDetailCell(int row) override { m_view.setEditModeForDetailCell(row); }
    void editShownRecord() override { m_view.editShownRecord(); }
    std::int64_t recordIndex() const override { return m_view.recordIndex(); }
    // Also while the list hides a stored record under edit, which then has no item index: a download must still
    // find it.
    QVariant recordUniqueID() const override { return m_view.isAdding() ? QVariant() : m_view.storedRecordID(); }
    std::int64_t storedRecordIndex() const override
    {
        return m_view.isAdding() ? -1 : m_view.currentStoredRecordIndex();
    }

private:
    TSNRecordDetailsViewController& m_view;
};

} // namespace

void TKController::installRecordDetailsView()
{
    if (m_mainWindow == nullptr || m_recordDetailsView != nullptr)
        return;
    m_recordDetailsView = new TSNRecordDetailsViewController(*this);
    m_mainWindow->installRecordDetailsView(m_recordDetailsView);
    m_recordDetailsViewPane = std::make_unique<DetailsViewPane>(*m_recordDetailsView);
    setRecordDetailsPane(m_recordDetailsViewPane.get());
}
