#pragma once

#include <QString>

#include <optional>

// The master password of the unlocked session, asked of its one owner above the facade (any thread). None while
// locked. The answer is a copy with storage of its own, which the caller wipes.
class SessionPassword {
public:
    virtual ~SessionPassword() = default;
    virtual std::optional<QString> sessionPassword() const = 0;
};
