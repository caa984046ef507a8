#include "facade/TessarinDataBaseWrapper.h"

std::optional<QVariantList> TessarinDataBaseWrapper::mSyncResultsArray() const
{
    const Guard hold = lockFacade();
    return m_properties.mSyncResultsArray;
}

void TessarinDataBaseWrapper::setMSyncResultsArray(const std::optional<QVariantList>& results)
{
    const Guard hold = lockFacade();
    m_properties.mSyncResultsArray = results;
}

bool TessarinDataBaseWrapper::mIsBlackBerrySync() const
{
    const Guard hold = lockFacade();
    return m_properties.mIsBlackBerrySync;
}

void TessarinDataBaseWrapper::setMIsBlackBerrySync(bool flag)
{
    const Guard hold = lockFacade();
    m_properties.mIsBlackBerrySync = flag;
}

QString TessarinDataBaseWrapper::mBlackBerryUserName() const
{
    const Guard hold = lockFacade();
    return m_properties.mBlackBerryUserName;
}

void TessarinDataBaseWrapper::setMBlackBerryUserName(const QString& name)
{
    const Guard hold = lockFacade();
    m_properties.mBlackBerryUserName = name;
}

bool TessarinDataBaseWrapper::mShouldDisplaySyncResult() const
{
    const Guard hold = lockFacade();
    return m_properties.mShouldDisplaySyncResult;
}

void TessarinDataBaseWrapper::setMShouldDisplaySyncResult(bool flag)
{
    const Guard hold = lockFacade();
    m_properties.mShouldDisplaySyncResult = flag;
}

bool TessarinDataBaseWrapper::mInstallSampleRecords() const
{
    const Guard hold = lockFacade();
    return m_properties.mInstallSampleRecords;
}

void TessarinDataBaseWrapper::setMInstallSampleRecords(bool flag)
{
    const Guard hold = lockFacade();
    m_properties.mInstallSampleRecords = flag;
}

QVariant TessarinDataBaseWrapper::latestRecordUniqueID() const
{
    const Guard hold = lockFacade();
    return m_properties.latestRecordUniqueID;
}

bool TessarinDataBaseWrapper::isLocalOnlySelected() const
{
    const Guard hold = lockFacade();
    return m_properties.isLocalOnlySelected;
}

void TessarinDataBaseWrapper::setIsLocalOnlySelected(bool flag)
{
    const Guard hold = lockFacade();
    m_properties.isLocalOnlySelected = flag;
}

std::optional<QVariantList> TessarinDataBaseWrapper::omittedRecordIDArray() const
{
    const Guard hold = lockFacade();
    return m_properties.omittedRecordIDArray;
}

void TessarinDataBaseWrapper::setOmittedRecordIDArray(const std::optional<QVariantList>& recordIDs)
{
    const Guard hold = lockFacade();
    m_properties.omittedRecordIDArray = recordIDs;
}
