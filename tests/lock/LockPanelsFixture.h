#pragma once

#include "lock/CloudSignInPanel.h"
#include "lock/LockPanel.h"
#include "lock/LockPanelTabView.h"
#include "support/PatternDrawing.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

// The lock panel and the cloud sign-in panel with every pattern grid made (the sync panel's in a tab view of its
// own). showActive() puts one of them on screen and active, so that focus can be observed.
class LockPanelsFixture : public ::testing::Test {
protected:
    void SetUp() override { grids = createLockPanelTabView(lockPanel, &syncTabs, &verifier, &owner, &signInPanel); }

    static void showActive(QWidget& window)
    {
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    template <typename T> static T* namedChild(const QWidget& window, const char* name)
    {
        return window.findChild<T*>(QString::fromLatin1(name));
    }

    QObject owner;
    RecordingVerifier verifier;
    QTabWidget syncTabs;
    LockPanel lockPanel;
    CloudSignInPanel signInPanel;
    LockPanelPatternGrids grids;
};
