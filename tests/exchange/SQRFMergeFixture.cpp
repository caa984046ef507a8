#include "SQRFMergeFixture.h"

#include "facade/DefaultSet.h"
#include "facade/StoredItemKeys.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/SafePath.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

namespace sqrftest {

QString FakeSQRFArchive::downloadAttachment(const QVariantMap& attach)
{
    const auto plain = attachments.constFind(attach.value(QStringLiteral("aid")).toString());
    if (plain == attachments.constEnd())
        return QString();
    QDir().mkpath(Paths::temporaryFolder());
    QTemporaryDir folder(QDir(Paths::temporaryFolder()).filePath(QStringLiteral("attachment-XXXXXX")));
    folder.setAutoRemove(false);
    const QString name = attach.value(QStringLiteral("n")).toString();
    QFile file(folder.filePath(SafePath::isSafeName(name) ? name : QStringLiteral("Attachment")));
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly) || file.write(*plain) != plain->size())
        return QString();
    copies.append(file.fileName());
    return file.fileName();
}

void FakeSQRFArchive::removeDownloadedAttachment(const QString& path)
{
    if (copies.contains(path))
        QDir(QFileInfo(path).absolutePath()).removeRecursively();
}

bool FakeSQRFArchive::decryptAndSaveIcon(const QString& iconName, const QString& newIconFileName)
{
    const auto icon = icons.constFind(iconName);
    QFile file(QDir(iconFolder).filePath(newIconFileName));
    return icon != icons.constEnd() && QDir().mkpath(iconFolder) && file.open(QIODevice::WriteOnly)
        && file.write(*icon) == icon->size();
}

void SQRFMergeFixture::SetUp()
{
    TempHomeFixture::SetUp();
    startEmptyInstallation();
    if (HasFatalFailure())
        return;

    const QString testSet = homePath(QStringLiteral("test-set.plist"));
    const QVariantList categories{QVariantMap{{kItemUID, kDefaultCategory}, {kItemName, QStringLiteral("Bank")}},
        QVariantMap{{kItemUID, QStringLiteral("00000000000000D2")}, {kItemName, QStringLiteral("Vault")}}};
    const QVariantList types{QVariantMap{{kItemUID, kDefaultType}, {kItemName, QStringLiteral("Login")}},
        QVariantMap{{kItemUID, QStringLiteral("00000000000000E2")}, {kItemName, QStringLiteral("Card")}}};
    ASSERT_TRUE(PropertyList::writeFile(testSet,
        QVariantMap{{QLatin1String(DefaultSet::kCategories), categories}, {QLatin1String(DefaultSet::kTypes), types}}));
    DefaultSet::setPathForTesting(testSet);
    m_archive.iconFolder = facade().pathToCustomIconFolder();
}

void SQRFMergeFixture::startEmptyInstallation()
{
    if (m_installation) {
        const QString userFolder = QFileInfo(facade().pathToCustomIconFolder()).absolutePath();
        m_installation.reset();
        ASSERT_TRUE(QDir(userFolder).removeRecursively());
    }
    const QString emptySet = homePath(QStringLiteral("empty-set.plist"));
    ASSERT_TRUE(PropertyList::writeFile(emptySet,
        QVariantMap{{QLatin1String(DefaultSet::kCategories), QVariantList()},
            {QLatin1String(DefaultSet::kTypes), QVariantList()}}));
    const QString mergeSet = DefaultSet::path();
    DefaultSet::setPathForTesting(emptySet);
    m_installation = std::make_unique<GuiFixture>(GuiFixture::Options{.masterPassword = {}, .installationOnly = true});
    facade().addTypesAndCategories();
    ASSERT_EQ(facade().saveToDataBase(), FacadeResult::Success);
    DefaultSet::setPathForTesting(mergeSet);
    m_archive.iconFolder = facade().pathToCustomIconFolder();
}

void SQRFMergeFixture::TearDown()
{
    DefaultSet::setPathForTesting(QString());
    m_installation.reset();
    TempHomeFixture::TearDown();
}

QVariantMap SQRFMergeFixture::import(bool overwrite)
{
    SQRFMerge merge(facade(), m_archive);
    return merge.importSQRFFile(homePath(QStringLiteral("Holiday.sqrf.zip")), overwrite);
}

QVariantMap SQRFMergeFixture::categoryRow(const QString& uid, const QString& name)
{
    return {{kItemUID, uid}, {kItemName, name}, {kItemTimestamp, 1.0e9}};
}

QVariantMap SQRFMergeFixture::typeRow(const QString& uid, const QString& name, const QString& labelPrefix, int icon)
{
    QVariantMap type{{kItemUID, uid}, {kItemName, name}, {kItemIconID, icon}, {kFieldMask, 2}, {kItemTimestamp, 1.0e9}};
    for (int i = 0; i < kFieldCount; ++i) {
        type.insert(fieldKey(i),
            QVariantMap{{kFieldName, QStringLiteral("%1 %2").arg(labelPrefix).arg(i + 1)}, {kFieldMask, i == 1}});
    }
    return type;
}

QVariantMap SQRFMergeFixture::recordRow(
    const QString& rid, const QString& title, const QString& categoryUID, const QString& typeUID)
{
    return {{QStringLiteral("rid"), rid},
        {QStringLiteral("cid"), categoryUID.isEmpty() ? kUnfiledUIDText : categoryUID},
        {QStringLiteral("tid"), typeUID.isEmpty() ? kUnfiledUIDText : typeUID}, {QStringLiteral("f1"), title},
        {QStringLiteral("f2"), QStringLiteral("user of %1").arg(title)}, {QStringLiteral("f10"), QString()},
        {QStringLiteral("notes"), QStringLiteral("notes of %1").arg(title)}, {QStringLiteral("fav"), 0},
        {QStringLiteral("isCustom"), QStringLiteral("0")}, {QStringLiteral("hasAttach"), QStringLiteral("0")},
        {QStringLiteral("ts"), QStringLiteral("1000000000")}};
}

void SQRFMergeFixture::giveOwnFieldSet(QVariantMap& row, int icon)
{
    QVariantMap custom{{QStringLiteral("iid"), icon}, {QStringLiteral("m"), 4}};
    for (int i = 0; i < kFieldCount; ++i) {
        const bool carried = i > 0 && i < kFieldCount - 1;
        custom.insert(QStringLiteral("l%1").arg(i + 1), carried ? QStringLiteral("Own %1").arg(i + 1) : QString());
    }
    row.insert(QStringLiteral("isCustom"), QStringLiteral("1"));
    row.insert(QStringLiteral("customType"), custom);
}

void SQRFMergeFixture::giveAttachment(QVariantMap& row, const QString& aid, const QString& name)
{
    row.insert(QStringLiteral("hasAttach"), QStringLiteral("1"));
    row.insert(QStringLiteral("attach"),
        QVariantMap{{QStringLiteral("n"), name}, {QStringLiteral("k"), QStringLiteral("kKkKkKkKkKkKkKkKkKkK")},
            {QStringLiteral("aid"), aid}});
}

void SQRFMergeFixture::storeCategory(const QString& uid, const QString& name)
{
    ASSERT_EQ(
        facade().addCategoryWithDictionary(QVariantMap{{kItemUID, uid}, {kItemName, name}}), FacadeResult::Success);
}

void SQRFMergeFixture::storeType(const QString& uid, const QString& name, const QString& labelPrefix)
{
    ASSERT_EQ(facade().addTypeWithDictionary(typeRow(uid, name, labelPrefix, 7)), FacadeResult::Success);
}

QList<QVariantMap> SQRFMergeFixture::recordsTitled(const QString& title)
{
    QList<QVariantMap> found;
    for (const QVariant& value : facade().mItems()) {
        if (value.toMap().value(fieldKey(0)).toString() == title)
            found.append(value.toMap());
    }
    return found;
}

QVariantMap SQRFMergeFixture::recordTitled(const QString& title)
{
    const QList<QVariantMap> found = recordsTitled(title);
    EXPECT_EQ(found.size(), 1) << title.toStdString();
    return found.value(0);
}

QByteArray SQRFMergeFixture::pngBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(200, 40, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace sqrftest
