#pragma once

#include <QString>

// A secret text with one holder: taken in as storage of its own, overwritten when replaced, cleared or destroyed.
// It is handed out as copies with storage of their own, which the caller wipes. Not thread-safe: its owner locks.
class PasswordBytes {
public:
    PasswordBytes() = default;
    explicit PasswordBytes(const QString& text) { assign(text); }
    ~PasswordBytes() { clear(); }
    PasswordBytes(const PasswordBytes&) = delete;
    PasswordBytes& operator=(const PasswordBytes&) = delete;
    // Moving hands the storage over; the source holds nothing.
    PasswordBytes(PasswordBytes&& other) noexcept;
    PasswordBytes& operator=(PasswordBytes&& other) noexcept;

    // Holds the text (an empty one is held too); what was held before is overwritten.
    void assign(const QString& text);
    // Overwrites what is held; holds nothing after.
    void clear();
    bool isHeld() const { return m_held; }
    // A copy with storage of its own; empty when nothing is held.
    QString copy() const;
    // How many times held storage was overwritten (replaced, cleared or moved over), for the tests of the owners.
    int wipes() const { return m_wipes; }

private:
    QString m_text; // never shared
    bool m_held = false;
    int m_wipes = 0;
};
