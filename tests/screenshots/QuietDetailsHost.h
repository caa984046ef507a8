#pragma once

#include "editors/RecordDetailsHost.h"

// A details-view host that does nothing and answers every store with one result: success for a view that just
// shows, a refusal for the pictures of a failed save.
class QuietDetailsHost : public RecordDetailsHost {
public:
    explicit QuietDetailsHost(FacadeResult storeResult = FacadeResult::Success)
        : m_storeResult(storeResult)
    {
    }

    void updateSaveRecordItem() override { }
    FacadeResult addRecordForm(const QVariantMap&) override { return m_storeResult; }
    FacadeResult saveRecordDictionary(QVariantMap, std::uint32_t, bool, bool) override { return m_storeResult; }
    void relodDataAfterSave() override { }
    FacadeResult saveFavoriteRecordDictionary(QVariantMap, std::uint32_t, bool) override { return m_storeResult; }
    void reloadCategories() override { }
    void updateTables() override { }
    void webLogin() override { }
    void quitApp() override { }
    QMenu* attachmentMenuForFile(const QString&) override { return nullptr; }
    QString temporaryCopyOfAttachment(std::int64_t) override { return {}; }

private:
    FacadeResult m_storeResult;
};
