#pragma once

#include "cloud/CloudArchives.h"
#include "cloud/CloudCells.h"
#include "cloud/CloudJson.h"
#include "cloud/CloudWorkFolders.h"
#include "support/GuiFixture.h"
#include "support/TempHomeFixture.h"
#include "support/ZipArchiveBuilder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <memory>
#include <vector>

// A temporary home with the six-record fixture database under a master password, installed as the shared facade,
// and helpers that write the archives the service would send.
class CloudArchiveFixture : public TempHomeFixture {
protected:
    static inline const QString kPassword = QStringLiteral("Archive pass 1");

    void SetUp() override
    {
        TempHomeFixture::SetUp();
        m_fixture = std::make_unique<GuiFixture>(GuiFixture::Options{kPassword});
    }

    void TearDown() override
    {
        m_fixture.reset();
        TempHomeFixture::TearDown();
    }

    TessarinDataBaseWrapper& facade() { return m_fixture->wrapper(); }

    // The record id of the record at the index.
    quint32 recordID(int index)
    {
        return facade().mItems().value(index).toMap().value(QStringLiteral("RecordUniqueID")).toUInt();
    }

    static bool writeFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }
    // A downloaded archive at its path, the folders above it made.
    static bool writeArchive(const QString& path, const std::vector<ziptest::Entry>& entries)
    {
        QDir().mkpath(QFileInfo(path).path());
        return ziptest::writeArchive(path, entries);
    }
    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // "definition.json" with the rows.
    static ziptest::Entry definition(const QVariantList& rows)
    {
        return ziptest::file(
            "definition.json", CloudJson::write(QVariantMap{{"def", QStringList{"X"}}, {"data", rows}}));
    }

    // A small PNG picture.
    static QByteArray pngBytes(QColor colour = Qt::red)
    {
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    static QString attachmentArchive()
    {
        return CloudWorkFolders::archivePath(CloudWorkFolders::attachmentDownlodingPath());
    }
    static QString iconArchive() { return CloudWorkFolders::archivePath(CloudWorkFolders::customIconsDownloadPath()); }

    // Unpacks one of our own archives for a look inside.
    QString unpackForLook(const QString& archive)
    {
        const QString folder = homePath(QStringLiteral("look-%1").arg(++m_looks));
        EXPECT_EQ(ZipArchive::unzipIntoNewFolder(archive, folder), ZipArchive::Result::Ok);
        return folder;
    }
    static QVariantList rowsIn(const QString& folder)
    {
        return CloudJson::read(readFile(QDir(folder).filePath("definition.json"))).toMap().value("data").toList();
    }

private:
    std::unique_ptr<GuiFixture> m_fixture;
    int m_looks = 0;
};
