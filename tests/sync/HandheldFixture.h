#pragma once

#include "facade/StoredItemKeys.h"
#include "platform/Paths.h"
#include "support/FakeSyncUiHooks.h"
#include "support/GuiFixture.h"
#include "support/TempHomeFixture.h"
#include "support/XmlDbBuilder.h"
#include "sync/SyncDictionaries.h"
#include "sync/TSNBBDataBase.h"

#include <QDir>

#include <memory>

// A temporary home with the shared facade (its default user and no records), the fake controller hooks installed,
// and the handheld sync file written by XmlDbBuilder and read by a TSNBBDataBase.
class HandheldFixture : public TempHomeFixture {
protected:
    static constexpr char kCategoryUID[] = "A1A1A1A1A1A1A1A1";
    static constexpr char kTypeUID[] = "B2B2B2B2B2B2B2B2";
    static constexpr char kCustomUID[] = "C3C3C3C3C3C3C3C3";

    void SetUp() override
    {
        TempHomeFixture::SetUp();
        GuiFixture::Options options;
        options.installationOnly = true;
        m_facade = std::make_unique<GuiFixture>(options);
        SyncUi::install(&m_hooks);
        TessarinDataBaseWrapper::clearSyncPassword();
    }
    void TearDown() override
    {
        SyncUi::install(nullptr);
        TessarinDataBaseWrapper::clearSyncPassword();
        m_facade.reset();
        TempHomeFixture::TearDown();
    }

    TessarinDataBaseWrapper& facade() { return m_facade->wrapper(); }
    QString defaultUser() { return facade().getDefaultUser(); }
    static QString path() { return TSNBBDataBase::databasePath(); }

    // A builder for the default user's device, with no password.
    XmlDbBuilder builder() { return builderFor(defaultUser()); }
    static XmlDbBuilder builderFor(const QString& user)
    {
        XmlDbBuilder file;
        file.userMailId = user;
        return file;
    }

    // Writes the file and opens it with a new database: its opening's result.
    int open(const XmlDbBuilder& file)
    {
        EXPECT_TRUE(file.write(path()));
        m_db = std::make_unique<TSNBBDataBase>();
        return m_db->initDataBaseWithPath(path());
    }

    static std::array<QString, 10> labels(const QString& prefix)
    {
        std::array<QString, 10> all;
        for (int i = 0; i < 10; ++i)
            all[std::size_t(i)] = QStringLiteral("%1 %2").arg(prefix).arg(i + 1);
        return all;
    }

    static ::testing::AssertionResult deepEqual(const QVariant& actual, const QVariant& expected)
    {
        if (SyncDictionaries::deepEqual(actual, expected))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "\n  actual:   " << describe(actual).toStdString()
                                             << "\n  expected: " << describe(expected).toStdString();
    }
    static QString describe(const QVariant& value);

    FakeSyncUiHooks m_hooks;
    std::unique_ptr<GuiFixture> m_facade;
    std::unique_ptr<TSNBBDataBase> m_db;
};

inline QString HandheldFixture::describe(const QVariant& value)
{
    if (value.typeId() == QMetaType::QVariantMap) {
        QStringList parts;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            parts.append(it.key() + QStringLiteral(": ") + describe(it.value()));
        return QStringLiteral("{") + parts.join(QStringLiteral(", ")) + QStringLiteral("}");
    }
    if (value.typeId() == QMetaType::QVariantList) {
        QStringList parts;
        for (const QVariant& item : value.toList())
            parts.append(describe(item));
        return QStringLiteral("[") + parts.join(QStringLiteral(", ")) + QStringLiteral("]");
    }
    return QStringLiteral("%1(%2)").arg(QString::fromLatin1(value.typeName()), value.toString());
}
