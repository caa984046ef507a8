#pragma once

class CloudSignInPanel;
class LockPanel;
class PatternVerifier;
class QObject;
class QTabWidget;
class TSNPatternViewController;

// The grids of the panels that take the master password as a pattern, made once at start-up: the lock panel's
// (its tab 1), the sync lock panel's (a new tab of the tab view given, when that panel exists; none without it) and the
// cloud sign-in panel's (its tab 1, when that panel is given). Each controller hands finished patterns to the verifier
// and belongs to the owner; each grid belongs to the tab view it is in.
struct LockPanelPatternGrids {
    TSNPatternViewController* lock = nullptr;
    TSNPatternViewController* sync = nullptr;
    TSNPatternViewController* signIn = nullptr;
};

LockPanelPatternGrids createLockPanelTabView(LockPanel& lockPanel, QTabWidget* syncTabView, PatternVerifier* verifier,
    QObject* owner, CloudSignInPanel* signInPanel = nullptr);

// The cloud sign-in panel's grid alone, for a panel made after start-up (when it is first shown).
TSNPatternViewController* addSignInPatternTab(CloudSignInPanel& signInPanel, PatternVerifier* verifier, QObject* owner);
