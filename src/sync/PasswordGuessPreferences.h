#pragma once

#include "sync/PasswordGuessLimit.h"

#include <QString>

// The application's guess limit keeps its record in the preference store, written at once, so that quitting and
// starting again neither forgets the wrong passwords nor ends a refusal.
class PasswordGuessPreferences : public PasswordGuessMemory {
public:
    // A dictionary: "Wrong" (a count), "Refused Until" (milliseconds since 1970) and "Refusal" (milliseconds).
    static inline const QString kKey = QStringLiteral("Sync Password Guesses");

    static PasswordGuessPreferences& shared();

    PasswordGuessRecord load() const override;
    void store(const PasswordGuessRecord& record) override;
    std::int64_t wallClockMs() const override;
};
