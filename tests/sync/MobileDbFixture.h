#pragma once

#include "platform/Paths.h"
#include "support/MobileDbBuilder.h"
#include "support/TempHomeFixture.h"
#include "sync/TSNDataBase.h"

#include <QDir>
#include <QDirIterator>

// A temporary home with the device working folder, where phone files are written by MobileDbBuilder and opened by
// the real SQLite driver.
class MobileDbFixture : public TempHomeFixture {
protected:
    static constexpr char kCategoryUID[] = "A1A1A1A1A1A1A1A1";
    static constexpr char kTypeUID[] = "B2B2B2B2B2B2B2B2";
    static constexpr char kCustomUID[] = "C3C3C3C3C3C3C3C3";

    void SetUp() override
    {
        TempHomeFixture::SetUp();
        QDir().mkpath(Paths::deviceWorkingFolder());
    }

    static QString path() { return Paths::deviceWorkingFolder() + QStringLiteral("/TessarinDataBase.db"); }

    // One category, one type with labels and mask, two records (the second customised, with an attachment).
    static MobileDbBuilder sample(const QString& password = {}, int version = 12)
    {
        MobileDbBuilder builder;
        builder.password = password;
        builder.version = version;
        builder.categories.push_back({QString::fromLatin1(kCategoryUID), QStringLiteral("Banking"), 100.5});
        MobileDbBuilder::Type type{QString::fromLatin1(kTypeUID), QStringLiteral("Card"), 7, 5, {}, 200.25};
        for (int i = 0; i < 10; ++i)
            type.labels[std::size_t(i)] = QStringLiteral("Label %1").arg(i + 1);
        builder.types.push_back(type);
        MobileDbBuilder::Type custom = type;
        custom.uid = QString::fromLatin1(kCustomUID);
        custom.name = QStringLiteral("Own");
        custom.labels[0] = QStringLiteral("Own label");
        custom.mask = 2;
        builder.customTypes.push_back(custom);
        MobileDbBuilder::Record first;
        first.uid = QStringLiteral("D4D4D4D4D4D4D4D4");
        first.duid = 1001;
        first.palm = 77;
        first.categoryUid = QString::fromLatin1(kCategoryUID);
        first.typeUid = QString::fromLatin1(kTypeUID);
        first.values[0] = QStringLiteral("First");
        first.values[1] = QStringLiteral("Grüße");
        first.notes = QStringLiteral("a note");
        first.viewCounter = 3;
        first.stamp = 300.75;
        builder.records.push_back(first);
        MobileDbBuilder::Record second = first;
        second.uid = QStringLiteral("E5E5E5E5E5E5E5E5");
        second.duid = 1002;
        second.values[0] = QStringLiteral("second");
        second.customised = true;
        second.customTypeUid = QString::fromLatin1(kCustomUID);
        second.attachmentName = QStringLiteral("scan.pdf");
        second.attachmentKey = QStringLiteral("key");
        second.flags = 0x24;
        builder.records.push_back(second);
        return builder;
    }

    // Every path below the home, for "nothing was made or removed".
    QStringList homeListing() const
    {
        QStringList listing;
        QDirIterator it(home(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (it.hasNext())
            listing.append(it.next());
        listing.sort();
        return listing;
    }

    static std::vector<QStringList> rows(const QString& sql) { return MobileDbBuilder::read(path(), sql); }

    // Writes the file and opens it in m_db (the one before closed first), in the builder's layout.
    void open(const MobileDbBuilder& builder)
    {
        m_db.reset();
        ASSERT_TRUE(builder.write(path()));
        m_db = std::make_unique<TSNDataBase>();
        m_db->setIsAndroidDB(builder.android);
        ASSERT_EQ(m_db->initDataBase(), TSNDataBase::kDone);
    }

    std::unique_ptr<TSNDataBase> m_db;
};
