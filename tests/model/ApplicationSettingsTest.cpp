#include "model/ApplicationSettings.h"

#include "model/SettingsKeys.h"
#include "model/TKUserDefaults.h"

#include "support/TempHomeFixture.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

class ApplicationSettingsTest : public TempHomeFixture {
protected:
    static TKUserDefaults::StartupProbes fixedDisk()
    {
        TKUserDefaults::StartupProbes probes;
        probes.isOnRemovableVolume = [](const QString&) { return false; };
        return probes;
    }
};

struct StoredSettingCase {
    std::string name;
    QString key;
    std::optional<int> stored; // none: never stored
};

class StoredSettingTest : public ApplicationSettingsTest, public ::testing::WithParamInterface<StoredSettingCase> { };

// Each key reads as stored, or as its first-run value while never stored; filling the missing values keeps what is
// stored and leaves RunOnStartUp to the first-run defaults; those defaults then store every first-run value.
TEST_P(StoredSettingTest, ReadsFillsAndResets)
{
    const StoredSettingCase& c = GetParam();
    TKUserDefaults store(fixedDisk());
    if (c.stored)
        store.setValue(*c.stored, c.key);
    const int firstRun = ApplicationSettings::firstRunValue(c.key);
    EXPECT_EQ(ApplicationSettings::value(store, c.key), c.stored.value_or(firstRun));

    ApplicationSettings::storeMissingValues(store);
    if (c.key == SettingsKeys::kRunOnStartUp && !c.stored)
        EXPECT_FALSE(store.objectForKey(c.key).isValid());
    else
        EXPECT_EQ(store.objectForKey(c.key), QVariant(c.stored.value_or(firstRun)));

    ApplicationSettings::storeFirstRunValues(store);
    EXPECT_EQ(store.objectForKey(c.key), QVariant(firstRun));
}

std::vector<StoredSettingCase> storedSettingCases()
{
    std::vector<StoredSettingCase> cases;
    int row = 0;
    for (const QString& key : ApplicationSettings::keys()) {
        const std::string name = "key" + std::to_string(row++) + "_";
        cases.push_back({name + "never_stored", key, std::nullopt});
        cases.push_back({name + "stored_0", key, 0});
        cases.push_back({name + "stored_5", key, 5});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Keys, StoredSettingTest, ::testing::ValuesIn(storedSettingCases()),
    [](const ::testing::TestParamInfo<StoredSettingCase>& testCase) { return testCase.param.name; });

} // namespace
