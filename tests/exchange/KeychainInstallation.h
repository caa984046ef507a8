#pragma once

// What the keychain import tests share: an installation on a temporary home whose database holds the default set
// (with the built-in Web Logins type) and no record.

#include "facade/TessarinDataBaseWrapper.h"
#include "support/GuiFixture.h"
#include "support/TempHomeFixture.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Texts in failure messages as text, not as code units.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

class KeychainInstallation : public TempHomeFixture {
protected:
    void SetUp() override
    {
        TempHomeFixture::SetUp();
        m_installation =
            std::make_unique<GuiFixture>(GuiFixture::Options{.masterPassword = {}, .installationOnly = true});
        facade().addTypesAndCategories();
        ASSERT_EQ(facade().saveToDataBase(), FacadeResult::Success);
        ASSERT_EQ(facade().numberOfRecords(), 0);
    }
    void TearDown() override
    {
        m_installation.reset();
        TempHomeFixture::TearDown();
    }

    TessarinDataBaseWrapper& facade() { return m_installation->wrapper(); }
    // Closes the facade (saving) and starts a new one on the same files.
    TessarinDataBaseWrapper& restart() { return m_installation->restart(); }

private:
    std::unique_ptr<GuiFixture> m_installation;
};
