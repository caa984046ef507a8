#include "support/GuiFixture.h"

#include "facade/StoredItemKeys.h"
#include "facade/UserPreferenceKeys.h"
#include "portable/TessarinDatabaseFormat.h"

#include <QtGlobal>

namespace {

struct RecordSpec {
    const char* title;
    const char* field2;
    const char* field3;
    const QString& typeUID;
    const QString& categoryUID;
    QVariantMap extra;
};

QVariantMap recordDictionary(const RecordSpec& spec)
{
    QVariantMap record{{kRecordTypeUID, spec.typeUID}, {kRecordCategoryUID, spec.categoryUID},
        {kRecordNote, QStringLiteral("Note of %1").arg(QString::fromUtf8(spec.title))}};
    for (int i = 0; i < kFieldCount; ++i)
        record.insert(fieldKey(i), QString());
    record.insert(fieldKey(0), QString::fromUtf8(spec.title));
    record.insert(fieldKey(1), QString::fromUtf8(spec.field2));
    record.insert(fieldKey(2), QString::fromUtf8(spec.field3));
    record.insert(spec.extra);
    return record;
}

// Labels of the record's own, with Field 3 masked.
QVariantMap ownLabels()
{
    QVariantMap fields;
    for (int i = 0; i < kFieldCount; ++i) {
        const QString label = i == kFieldCount - 1 ? kDateModLabel : QStringLiteral("My label %1").arg(i + 1);
        fields.insert(fieldKey(i), QVariantMap{{kFieldName, label}, {kFieldMask, i == 2}});
    }
    return fields;
}

void check(bool ok, const char* what)
{
    if (!ok)
        qFatal("GuiFixture: %s", what);
}

// The fixture whose store and facade are installed as the shared ones. One made to replace another is installed
// before the other ends, and the other's end must not take the new one's away.
GuiFixture* gInstalled = nullptr;

} // namespace

GuiFixture::GuiFixture()
    : GuiFixture(Options{})
{
}

GuiFixture::GuiFixture(const Options& options)
{
    TKUserDefaults::StartupProbes probes;
    probes.isOnRemovableVolume = [](const QString&) { return false; };
    m_store = std::make_unique<TKUserDefaults>(probes);
    TKUserDefaults::setStandardUserDefaultsForTesting(m_store.get());
    gInstalled = this;

    m_wrapper = std::make_unique<TessarinDataBaseWrapper>();
    TessarinDataBaseWrapper::setSharedTessarinDataBaseWrapperForTesting(m_wrapper.get());
    m_wrapper->init();
    if (options.installationOnly)
        return;
    m_wrapper->addTypesAndCategories();

    const QVariantMap favourite{{kRecordFavourite, 1}, {kRecordFlags, int(kDBAttrFavourite)}};
    const QVariantMap localOnly{{kRecordIsLocalOnly, 1}, {kRecordFlags, int(kDBAttrLocalOnly)}};
    const QVariantMap customFields{{kRecordCustomFields, ownLabels()}};
    const RecordSpec records[] = {
        {"Bank portal", "anna.berg", "Correct-Horse-7", kWebLoginsUID, kBusinessUID, favourite},
        {"Mail account", "anna@example.org", "mail-secret", kWebLoginsUID, kPersonalUID, {}},
        {"Office wiki", "aberg", "wiki-pass", kWebLoginsUID, kBusinessUID, localOnly},
        {"Car insurance", "Policy 4411-22", "Third party", kInsuranceUID, kPersonalUID, {}},
        {"Home insurance", "Policy 9001", "PIN 4321", kInsuranceUID, kPersonalUID, customFields},
        {"Travel cover", "Policy 77", "", kInsuranceUID, kBusinessUID, {}},
    };
    for (const RecordSpec& spec : records)
        check(m_wrapper->addNewItem(recordDictionary(spec)) == FacadeResult::Success, "cannot add a record");
    check(m_wrapper->saveToDataBase() == FacadeResult::Success, "cannot save the database");

    if (!options.masterPassword.isEmpty()) {
        check(m_wrapper->storePassword(options.masterPassword) == FacadeResult::Success, "cannot set the password");
        m_store->setValue(false, kApplicationFirstRun);
        m_store->setValue(true, kDatabaseUpdated);
        m_store->setValue(false, QStringLiteral("Tessarin should run Setup Wizard"));
        m_store->setValue(true, kIsAppUpgraded);
        check(m_store->synchronize(), "cannot save the preference store");
    }
}

GuiFixture::~GuiFixture()
{
    const bool installed = gInstalled == this;
    if (installed)
        TessarinDataBaseWrapper::setSharedTessarinDataBaseWrapperForTesting(nullptr);
    m_wrapper.reset();
    if (installed) {
        TKUserDefaults::setStandardUserDefaultsForTesting(nullptr);
        gInstalled = nullptr;
    }
    m_store.reset();
}

QStringList GuiFixture::recordTitles()
{
    return {QStringLiteral("Bank portal"), QStringLiteral("Mail account"), QStringLiteral("Office wiki"),
        QStringLiteral("Car insurance"), QStringLiteral("Home insurance"), QStringLiteral("Travel cover")};
}

TessarinDataBaseWrapper& GuiFixture::restart()
{
    TessarinDataBaseWrapper::setSharedTessarinDataBaseWrapperForTesting(nullptr);
    m_wrapper = std::make_unique<TessarinDataBaseWrapper>();
    TessarinDataBaseWrapper::setSharedTessarinDataBaseWrapperForTesting(m_wrapper.get());
    m_wrapper->init();
    return *m_wrapper;
}

QVariantMap GuiFixture::storedRecord(const QString& title)
{
    for (std::uint32_t index = 0; index < std::uint32_t(recordTitles().size()); ++index) {
        QVariantMap properties;
        if (m_wrapper->propertiesofItem(index, &properties) == FacadeResult::Success
            && properties.value(fieldKey(0)).toString() == title)
            return properties;
    }
    return {};
}
