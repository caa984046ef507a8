#include "exchange/SQRFArchiveSource.h"

#include "exchange/SQRFImporter.h"

void SQRFImporterSource::readFileWithPath(const QString& path)
{
    // An archive that cannot be read leaves no header and no rows: the account and password checks then fail.
    (void)m_importer.readFileWithPath(path);
}

bool SQRFImporterSource::compareUser()
{
    return m_importer.compareUser();
}

bool SQRFImporterSource::comparePassword(const QString& password)
{
    return m_importer.comparePassword(password);
}

void SQRFImporterSource::importSQRFFile()
{
    // Without a key nothing is deciphered and the rows stay empty.
    (void)m_importer.importSQRFFile();
}

QVariantList SQRFImporterSource::categories() const
{
    return m_importer.categories();
}

QVariantList SQRFImporterSource::types() const
{
    return m_importer.types();
}

QVariantList SQRFImporterSource::records() const
{
    return m_importer.records();
}

int SQRFImporterSource::skippedCategoryRows() const
{
    return m_importer.skippedCategoryRows();
}

int SQRFImporterSource::skippedTypeRows() const
{
    return m_importer.skippedTypeRows();
}

int SQRFImporterSource::skippedRecordRows() const
{
    return m_importer.skippedRecordRows();
}

int SQRFImporterSource::getAttachmentCount() const
{
    return m_importer.getAttachmentCount();
}

int SQRFImporterSource::getIconCount() const
{
    return m_importer.getIconCount();
}

QString SQRFImporterSource::downloadAttachment(const QVariantMap& attach)
{
    return m_importer.downloadAttachment(attach);
}

void SQRFImporterSource::removeDownloadedAttachment(const QString& path)
{
    m_importer.removeDownloadedAttachment(path);
}

bool SQRFImporterSource::decryptAndSaveIcon(const QString& iconName, const QString& newIconFileName)
{
    return m_importer.decryptAndSaveIcon(iconName, newIconFileName);
}
