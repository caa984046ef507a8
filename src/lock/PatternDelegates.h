#pragma once

#include <QString>

#include <cstdint>

class TRLockScreen;
class TSNPatternViewController;

// Receives the pattern string of a finished path on TSNPatternView.
class PatternViewDelegate {
public:
    virtual ~PatternViewDelegate() = default;
    virtual void touchEndedWithString(const QString& pattern) = 0;
};

// Receives a finished path on TRLockScreen as the number whose decimal digits are the pattern string.
class LockScreenDelegate {
public:
    virtual ~LockScreenDelegate() = default;
    virtual void lockScreenDidEndWithPattern(TRLockScreen& screen, std::int64_t pattern) = 0;
};

// The set-pattern window: keeps the drawn pattern and shows a status text.
class PatternRecorder {
public:
    virtual ~PatternRecorder() = default;
    virtual void setCurrentPatternString(const QString& pattern) = 0;
    virtual void updatePatternDrawStatusLabelTo(const QString& text) = 0;
};

// The application: verifies a drawn pattern as the master password.
class PatternVerifier {
public:
    virtual ~PatternVerifier() = default;
    virtual void verifyPatternLockPassword(const QString& pattern, TSNPatternViewController& sender) = 0;
};
