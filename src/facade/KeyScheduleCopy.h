#pragma once

#include "portable/Blowfish.h"

// A copy of a database's key schedule that wipes itself when it ends, so key material handed between facades (two
// files under one password) or kept across a reload never outlives its use.
class KeyScheduleCopy {
public:
    explicit KeyScheduleCopy(const BLOWFISH_CTX& key)
        : m_key(key)
    {
    }
    KeyScheduleCopy(const KeyScheduleCopy& other)
        : m_key(other.m_key)
    {
    }
    KeyScheduleCopy& operator=(const KeyScheduleCopy& other)
    {
        m_key = other.m_key;
        return *this;
    }
    ~KeyScheduleCopy() { Blowfish_Clear(&m_key); }

    const BLOWFISH_CTX& schedule() const { return m_key; }

private:
    BLOWFISH_CTX m_key;
};
