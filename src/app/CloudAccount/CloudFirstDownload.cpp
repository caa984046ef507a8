// A cloud user's new database: types, categories and sample records wait for the account's first download. An account
// that brought none gets the default set a local user gets; the sample records asked for at the sign-in come then,
// with types to file them under, and only into an account that brought no records: they would go up to it and reach
// every other installation of a person who has records already.
#include "app/CloudAccount.h"

#include "app/CloudAccountHost.h"
#include "app/PasswordPanelKeys.h"
#include "app/StartupPreferenceKeys.h"
#include "facade/CloudHooks.h"
#include "facade/ExchangeHooks.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/DebugLogWriter.h"
#include "model/TKUserDefaults.h"

using namespace StartupKeys;

void CloudAccount::awaitTheCloudAccountsFirstDownload(bool sampleRecords)
{
    TKUserDefaults& defaults = TKUserDefaults::standardUserDefaults();
    defaults.setValue(true, kCloudFirstDownloadPending);
    defaults.setValue(sampleRecords, kCloudSampleRecordsPending);
    if (!defaults.synchronize())
        m_host.debugLog().writeObject(QStringLiteral("Cloud sign-in : the preferences could not be written"));
}

void CloudAccount::completeTheCloudAccountsFirstDownload()
{
    TKUserDefaults& defaults = TKUserDefaults::standardUserDefaults();
    if (!defaults.objectForKey(kCloudFirstDownloadPending).toBool())
        return;
    m_host.noteStep(QStringLiteral("completeTheCloudAccountsFirstDownload"));
    const bool samplesAsked = defaults.objectForKey(kCloudSampleRecordsPending).toBool();
    defaults.removeObjectForKey(kCloudFirstDownloadPending);
    defaults.removeObjectForKey(kCloudSampleRecordsPending);
    if (!defaults.synchronize())
        m_host.debugLog().writeObject(QStringLiteral("Cloud first download : the preferences could not be written"));
    TessarinDataBaseWrapper& wrapper = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
    const bool broughtNone = wrapper.typesForEditing(true).isEmpty() && wrapper.categoriesForEditing(true).isEmpty();
    const bool sampleRecords = samplesAsked && wrapper.numberOfRecords() == 0;
    if (!broughtNone && !sampleRecords)
        return;
    if (broughtNone)
        wrapper.addTypesAndCategories();
    if (sampleRecords)
        ExchangeHooks::importQRFFile(wrapper, PasswordPanelKeys::kSampleRecordsPath);
    if (wrapper.saveToDataBase() != FacadeResult::Success)
        m_host.debugLog().writeObject(QStringLiteral("Cloud first download : the default set could not be saved"));
    // What was made goes to the account now, so that its other computers and devices get the same set.
    CloudHooks::uploadDataToTheCloud(wrapper);
    m_host.updateTables();
}
