#include "exchange/SQRFImporter.h"

#include "exchange/SQRFFormat.h"
#include "exchange/SQRFRowChecks.h"
#include "exchange/TSNFileCrypter.h"

#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/BlowfishWrapper.h"
#include "model/NSDataAdditions.h"
#include "platform/AtomicFile.h"
#include "platform/SafePath.h"
#include "platform/WorkFolder.h"
#include "platform/ZipArchive.h"
#include "portable/AttachmentLength.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/crypto.h>

#include <algorithm>

namespace {

using namespace SQRFFormat;

void logSQRFImportFailure(const QString& line)
{
    logLine("sQRF import", line);
}

const QString kUnpackedFolderName = QStringLiteral("archive");

// A regular file (not a link) of at most `limit` bytes, read whole; none otherwise.
std::optional<QByteArray> readBoundedFile(const QString& path, qint64 limit)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile() || info.size() > limit)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Asked for no more than the file holds: a read of the whole limit would reserve it (up to a gigabyte) first.
    QByteArray bytes = file.read(std::min(file.size(), limit) + 1);
    if (bytes.size() > limit || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// Equal texts, compared without stopping at the first difference.
bool sameText(const QString& a, const QString& b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    return x.size() == y.size() && CRYPTO_memcmp(x.constData(), y.constData(), std::size_t(x.size())) == 0;
}

// The dictionary of a checked category row, as the facade takes categories.
QVariantMap categoryDictionary(const QVariantMap& row)
{
    QVariantMap category{{kItemUID, row.value(Key::kCategoryUID)}, {kItemName, row.value(Key::kName)}};
    if (row.contains(Key::kTimeStamp))
        category.insert(kItemTimestamp, row.value(Key::kTimeStamp).toDouble());
    return category;
}

// The dictionary of a checked type row, as the facade takes types: the ten labels with the mask's bits.
QVariantMap typeDictionary(const QVariantMap& row)
{
    QVariantMap type{{kItemUID, row.value(Key::kTypeUID)}, {kItemName, row.value(Key::kName)}, {kTypeIsDeleted, false},
        {kItemIsSyncedWithCloud, 0}};
    if (row.contains(Key::kIcon))
        type.insert(kItemIconID, row.value(Key::kIcon).toLongLong());
    const auto mask = std::uint16_t(row.value(Key::kMask).toLongLong());
    if (row.contains(Key::kMask))
        type.insert(kFieldMask, int(mask));
    if (row.contains(Key::kTimeStamp))
        type.insert(kItemTimestamp, row.value(Key::kTimeStamp).toDouble());
    for (int index = 0; index < kFieldCount; ++index) {
        type.insert(fieldKey(index),
            QVariantMap{
                {kFieldName, row.value(labelKey(index + 1)).toString()}, {kFieldMask, (mask >> index & 1) != 0}});
    }
    return type;
}

} // namespace

SQRFImporter& SQRFImporter::sharedSQRFImporter()
{
    static SQRFImporter importer;
    return importer;
}

SQRFImporter::SQRFImporter(TessarinDataBaseWrapper* facade)
    : m_facade(facade)
{
}

SQRFImporter::~SQRFImporter()
{
    closeArchive();
}

TessarinDataBaseWrapper& SQRFImporter::facade() const
{
    return m_facade ? *m_facade : TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
}

QString SQRFImporter::unpackedFolder() const
{
    return m_unpackRoot ? QDir(m_unpackRoot->path()).filePath(kUnpackedFolderName) : QString();
}

void SQRFImporter::forgetKey()
{
    m_randomString.fill(QChar(u'\0'));
    m_randomString.clear();
}

void SQRFImporter::forgetRows()
{
    m_header.clear();
    m_categoryDictArray.clear();
    m_typeDictArray.clear();
    m_recordDictArray.clear();
    m_categories.clear();
    m_types.clear();
    m_records.clear();
    m_skippedCategories = m_skippedTypes = m_skippedRecords = 0;
}

void SQRFImporter::closeArchive()
{
    m_downloadFolders.clear();
    m_unpackRoot.reset();
    m_sqrfPath.clear();
    forgetRows();
    forgetKey();
}

bool SQRFImporter::readFileWithPath(const QString& path)
{
    closeArchive();
    m_sqrfPath = path;
    m_openFailure = QStringLiteral("The file could not be opened.");
    m_unpackRoot = std::make_unique<WorkFolder>(WorkFolder::kSQRFImport);
    if (!m_unpackRoot->isValid()) {
        logSQRFImportFailure(QStringLiteral("the unpack folder could not be made"));
        m_unpackRoot.reset();
        return false;
    }
    QString error;
    if (const ZipArchive::Result result = ZipArchive::unzipIntoNewFolder(path, unpackedFolder(), {}, &error);
        result != ZipArchive::Result::Ok) {
        logSQRFImportFailure(QStringLiteral("the archive could not be unpacked: %1").arg(ZipArchive::describe(result)));
        m_openFailure = ZipArchive::importRefusal(result);
        m_unpackRoot.reset();
        return false;
    }
    const std::optional<QByteArray> data =
        readBoundedFile(QDir(unpackedFolder()).filePath(kDataFileName), kMaxDataFileBytes);
    if (!data) {
        logSQRFImportFailure(QStringLiteral("the archive holds no readable data file"));
    } else {
        splitDataFile(*data);
    }
    if (m_header.isEmpty()) {
        m_openFailure = QStringLiteral("The file cannot be imported: it holds no readable export.");
        return false;
    }
    m_openFailure.clear();
    return true;
}

bool SQRFImporter::readDataFileBytes(const QByteArray& data)
{
    closeArchive();
    if (data.size() > kMaxDataFileBytes)
        return false;
    splitDataFile(data);
    return !m_header.isEmpty();
}

void SQRFImporter::splitDataFile(const QByteArray& data)
{
    const QByteArray category(kCategoryString);
    const QByteArray type(kTypeString);
    const QByteArray record(kRecordString);
    bool first = true;
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = data.indexOf('\n', start);
        if (end < 0)
            end = data.size();
        QByteArrayView line(data.constData() + start, end - start);
        start = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        if (first) {
            first = false;
            const QStringList fields = QString::fromUtf8(line).split(u',');
            // Anything but this format's header: no header, and no rows either.
            if (fields.size() != kHeaderFieldCount || fields.first() != headerText()) {
                logSQRFImportFailure(QStringLiteral("the data file has no sQRF header"));
                return;
            }
            m_header = fields;
            continue;
        }
        const qsizetype comma = line.indexOf(',');
        if (comma < 0)
            continue;
        const QByteArrayView kind = line.first(comma);
        QByteArrayView text = line.sliced(comma + 1);
        const qsizetype nextComma = text.indexOf(',');
        if (nextComma >= 0)
            text = text.first(nextComma);
        if (kind == category)
            m_categoryDictArray.append(text.toByteArray());
        else if (kind == type)
            m_typeDictArray.append(text.toByteArray());
        else if (kind == record)
            m_recordDictArray.append(text.toByteArray());
    }
}

bool SQRFImporter::compareUser() const
{
    if (m_header.size() != kHeaderFieldCount)
        return false;
    const QString account = storedAccountIdentifier();
    const QString maker = m_header.last();
    return !account.isEmpty() && !maker.isEmpty() && account == maker;
}

QString SQRFImporter::generateSHAString(const QString& password, const QString& randomString)
{
    return passwordCheck(password, randomString);
}

bool SQRFImporter::validatePassword(const QString& password)
{
    if (password.isEmpty() || m_header.size() != kHeaderFieldCount)
        return false;
    const BlowfishWrapper cipher(password);
    QString candidate = cipher.decryptString(NSDataAdditions::dataWithBase64EncodedString(m_header.at(1)));
    const bool opens = !candidate.isEmpty() && sameText(generateSHAString(password, candidate), m_header.at(2));
    if (opens)
        m_randomString = candidate;
    candidate.fill(QChar(u'\0'));
    return opens;
}

bool SQRFImporter::importSQRFFile()
{
    m_categories.clear();
    m_types.clear();
    m_records.clear();
    m_skippedCategories = m_skippedTypes = m_skippedRecords = 0;
    if (m_randomString.isEmpty())
        return false;
    const BlowfishWrapper cipher(m_randomString);
    // Each row text deciphered, checked and, when it passes, made into what the import takes.
    const auto decipherAll = [&cipher](const QList<QByteArray>& texts, auto check, auto make, QVariantList& rows,
                                 int& skipped) {
        for (const QByteArray& text : texts) {
            QByteArray json =
                cipher.decryptString(NSDataAdditions::dataWithBase64EncodedString(QString::fromLatin1(text))).toUtf8();
            const std::optional<QVariantMap> row = SQRFRowChecks::rowObject(json);
            json.fill('\0');
            if (const std::optional<QVariantMap> checked = row ? check(*row) : std::nullopt)
                rows.append(make(*checked));
            else
                ++skipped;
        }
    };
    decipherAll(
        m_categoryDictArray, SQRFRowChecks::checkedCategoryRow, categoryDictionary, m_categories, m_skippedCategories);
    decipherAll(m_typeDictArray, SQRFRowChecks::checkedTypeRow, typeDictionary, m_types, m_skippedTypes);
    decipherAll(
        m_recordDictArray, SQRFRowChecks::checkedRecordRow, [](const QVariantMap& row) { return row; }, m_records,
        m_skippedRecords);
    const int skipped = m_skippedCategories + m_skippedTypes + m_skippedRecords;
    if (skipped > 0)
        logSQRFImportFailure(QStringLiteral("%1 rows were skipped").arg(skipped));
    return true;
}

int SQRFImporter::entryCount(const QString& folderName) const
{
    if (!m_unpackRoot)
        return 0;
    const QDir folder(QDir(unpackedFolder()).filePath(folderName));
    if (!folder.exists())
        return 0;
    // The archive keeps an empty folder by an empty placeholder entry in it: that is no attachment or icon.
    QStringList entries = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    entries.removeAll(QString::fromLatin1(ZipArchive::kEmptyFolderPlaceholder));
    return int(entries.size());
}

int SQRFImporter::getAttachmentCount() const
{
    return entryCount(kFilesFolderName);
}

int SQRFImporter::getIconCount() const
{
    return entryCount(kIconsFolderName);
}

bool SQRFImporter::copyNewAttachmentFrom(const QString& archiveFileName, const QString& newFileName)
{
    if (!m_unpackRoot || !archiveFileName.endsWith(kAttachmentExtension)
        || !SQRFRowChecks::isAttachmentID(archiveFileName.chopped(kAttachmentExtension.size()))
        || !SafePath::isSafeName(newFileName)) {
        logSQRFImportFailure(QStringLiteral("Error copying attachment: refused name"));
        return false;
    }
    const QString files = QDir(unpackedFolder()).filePath(kFilesFolderName);
    const QString source = QDir(files).filePath(archiveFileName);
    const QString folder = facade().pathToAttachment();
    const QString target = QDir(folder).filePath(newFileName);
    const QFileInfo sourceInfo(source);
    if (folder.isEmpty() || sourceInfo.isSymLink() || !sourceInfo.isFile()
        || !SafePath::isStrictlyInside(target, folder)) {
        logSQRFImportFailure(QStringLiteral("Error copying attachment: no such file"));
        return false;
    }
    if (QFileInfo(target).exists() || QFileInfo(target).isSymLink()) {
        if (!SafePath::removeRecursivelyInside(target, folder)) {
            logSQRFImportFailure(QStringLiteral("Error removing attachment"));
            return false;
        }
    }
    if (!QFile::copy(source, target)) {
        logSQRFImportFailure(QStringLiteral("Error copying attachment"));
        return false;
    }
    return true;
}

QString SQRFImporter::downloadAttachment(const QVariantMap& attach)
{
    const QVariant id = attach.value(Key::kAttachmentID);
    const QString key = attach.value(Key::kAttachmentKey).toString();
    if (!m_unpackRoot || !SQRFRowChecks::isAttachmentID(id) || key.isEmpty())
        return QString();
    const QString source =
        QDir(QDir(unpackedFolder()).filePath(kFilesFolderName)).filePath(id.toString() + kAttachmentExtension);
    std::optional<QByteArray> bytes = readBoundedFile(source, kMaxAttachmentBytes);
    if (!bytes) {
        logSQRFImportFailure(QStringLiteral("the attachment file is missing or too large"));
        return QString();
    }
    TSNFileCrypter(key).decryptData(*bytes);
    // The attached file without the fill of its last block, when the key tells it; the copy is attached anew.
    bytes->truncate(qsizetype(AttachmentLength::attachedLength(
        reinterpret_cast<const std::uint8_t*>(bytes->constData()), std::size_t(bytes->size()), key.toStdString())));

    auto copyFolder = std::make_unique<WorkFolder>(WorkFolder::kSQRFAttachment);
    bool written = copyFolder->isValid();
    const QString path = written
        ? copyFolder->filePath(SQRFRowChecks::attachmentFileName(attach.value(Key::kAttachmentName).toString()))
        : QString();
    written = written && AtomicFile::writeOwnerOnly(path, *bytes);
    bytes->fill('\0');
    if (!written) {
        logSQRFImportFailure(QStringLiteral("the deciphered attachment could not be written"));
        return QString();
    }
    m_downloadFolders.push_back(std::move(copyFolder));
    return path;
}

void SQRFImporter::removeDownloadedAttachment(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    std::erase_if(
        m_downloadFolders, [&folder](const std::unique_ptr<WorkFolder>& made) { return made->path() == folder; });
}

bool SQRFImporter::decryptAndSaveIcon(const QString& iconName, const QString& newIconFileName, const QString&)
{
    const QString customFolder = facade().pathToCustomIconFolder();
    if (customFolder.isEmpty() || !QDir().mkpath(customFolder)) {
        logSQRFImportFailure(QStringLiteral("CreateIconFolder Error"));
        return false;
    }
    if (!m_unpackRoot || m_randomString.isEmpty() || !SQRFRowChecks::isIconName(iconName)
        || !SafePath::isSafeName(newIconFileName))
        return false;
    const std::optional<QByteArray> text =
        readBoundedFile(QDir(QDir(unpackedFolder()).filePath(kIconsFolderName)).filePath(iconName), kMaxIconFileBytes);
    if (!text)
        return false;
    QByteArray png = NSDataAdditions::dataWithBase64EncodedString(QString::fromLatin1(*text));
    TSNFileCrypter(m_randomString).decryptData(png);
    // Only a picture within the icons' size limit is stored; anything else from the archive is dropped.
    if (!TessarinDataBaseWrapper::isAcceptableIconImage(png)) {
        logSQRFImportFailure(QStringLiteral("an icon of the archive is no usable image"));
        return false;
    }
    const QString target = QDir(customFolder).filePath(newIconFileName);
    if (!SafePath::isStrictlyInside(target, customFolder) || !AtomicFile::write(target, png))
        return false;
    const QString cloudFolder = facade().pathToCustomCloudSyncIconFolder();
    if (!cloudFolder.isEmpty() && QDir().mkpath(cloudFolder)) {
        const QString copy = QDir(cloudFolder).filePath(newIconFileName);
        if (!SafePath::isStrictlyInside(copy, cloudFolder) || !AtomicFile::write(copy, png))
            logSQRFImportFailure(QStringLiteral("an icon could not be copied for the cloud service"));
    }
    return true;
}
