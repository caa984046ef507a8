#pragma once

#include "facade/TessarinDataBaseWrapper.h"
#include "model/TKUserDefaults.h"

#include <QString>
#include <QStringList>

#include <memory>

// What the GUI tests and the screenshot program look at: the preference store of the current HOME (a temporary
// one: the caller makes it) installed as the shared store, and a facade, installed as the shared facade, whose one
// user holds six records in two categories and two types: one favourite, one local-only, one with labels of its
// own ("CustomFields") and one with a masked, non-empty "Field 3". With a master password the database is
// protected and the first-run set-up is marked done, so the next start takes the lock-panel road.
class GuiFixture {
public:
    struct Options {
        QString masterPassword; // empty: no master password
        // Only what the application's first start makes (or finds again on a later start): no records, no marks.
        bool installationOnly = false;
    };

    static inline const QString kBusinessUID = QStringLiteral("0000000000000033");
    static inline const QString kPersonalUID = QStringLiteral("0000000000000034");
    static inline const QString kWebLoginsUID = QStringLiteral("0000000000000012");
    static inline const QString kInsuranceUID = QStringLiteral("000000000000000B");

    GuiFixture();
    explicit GuiFixture(const Options& options);
    ~GuiFixture();
    GuiFixture(const GuiFixture&) = delete;
    GuiFixture& operator=(const GuiFixture&) = delete;

    TessarinDataBaseWrapper& wrapper() { return *m_wrapper; }
    TKUserDefaults& store() { return *m_store; }
    // "Field 1" of the six records, in the order they were added.
    static QStringList recordTitles();
    // The stored record whose "Field 1" is the title; empty when there is none.
    QVariantMap storedRecord(const QString& title);

    // Closes the facade (saving) and starts a new one on the same files.
    TessarinDataBaseWrapper& restart();

private:
    std::unique_ptr<TKUserDefaults> m_store;
    std::unique_ptr<TessarinDataBaseWrapper> m_wrapper;
};
