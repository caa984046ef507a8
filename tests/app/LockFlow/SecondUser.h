#pragma once

#include "facade/TessarinDataBaseWrapper.h"
#include "support/GuiFixture.h"

#include <gtest/gtest.h>

#include <optional>

// Adds a second user, "Sam", holding one record of its own titled `record`, under its own password (none: no
// password); the first user is current and unlocked with its password again afterwards. `second` is the new user.
inline void addSecondUser(GuiFixture& data, const QString& first, const QString& firstPassword,
    const std::optional<QString>& password, const QString& record, QString& second)
{
    TessarinDataBaseWrapper& facade = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
    ASSERT_EQ(facade.addUser(QStringLiteral("Sam")), FacadeResult::Success);
    for (const QString& name : facade.getUsers()) {
        if (name != first)
            second = name;
    }
    ASSERT_FALSE(second.isEmpty());
    ASSERT_EQ(facade.setCurrentUser(second), FacadeResult::Success);
    QVariantMap stored = data.storedRecord(GuiFixture::recordTitles().first());
    stored.remove(QStringLiteral("RecordUniqueID"));
    stored.insert(QStringLiteral("Field 1"), record);
    (void)facade.addNewItem(stored);
    ASSERT_EQ(facade.setSelectedCategory(GuiFixture::kPersonalUID), FacadeResult::Success);
    if (password)
        ASSERT_EQ(facade.storePassword(*password), FacadeResult::Success);
    ASSERT_EQ(facade.setCurrentUser(first), FacadeResult::Success);
    ASSERT_TRUE(facade.decryptWrapperWithPassword(firstPassword));
}
