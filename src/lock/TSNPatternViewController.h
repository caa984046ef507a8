#pragma once

#include "lock/PatternDelegates.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class TSNPatternView;

// Owns one pattern grid and hands each finished pattern on: to a recorder (the set-pattern window), which keeps it
// and shows "Pattern recorded!", or else to a verifier (the application), which checks it as the master password.
// It also takes the number a TRLockScreen reports, as that number's decimal text.
class TSNPatternViewController : public QObject, public PatternViewDelegate, public LockScreenDelegate {
    Q_OBJECT

public:
    explicit TSNPatternViewController(QObject* parent = nullptr);
    ~TSNPatternViewController() override;

    // The grid; whoever places it into a window owns it from then on.
    TSNPatternView* view() const;

    // One delegate at a time: setting one clears the other. Neither is owned.
    void setRecorder(PatternRecorder* recorder);
    void setVerifier(PatternVerifier* verifier);
    PatternRecorder* recorder() const { return m_recorder; }
    PatternVerifier* verifier() const { return m_verifier; }

    void touchEndedWithString(const QString& pattern) override;
    void lockScreenDidEndWithPattern(TRLockScreen& screen, std::int64_t pattern) override;

    // Gives the grid the keyboard focus.
    void makeViewGreen();
    // There is no wrong-pattern look: both leave the grid as it is.
    void makeViewRed() { }
    void disablePatternView() { }

private:
    QPointer<TSNPatternView> m_view;
    PatternRecorder* m_recorder = nullptr;
    PatternVerifier* m_verifier = nullptr;
};

// A plain container for a grid in a window. Qt's coordinates already start at the top left.
class TSNCustomPatternView : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;
};
