#include "widgets/FileChooser.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(FileChooser, TheOpenPanelAnswersNothingWhenItsParentIsDeletedWhileItRuns)
{
    // A rebuild behind the panel deletes the row that opened it, and with it the panel.
    auto* parent = new QWidget;
    parent->show();
    bool panelWasUp = false;
    QPointer<QFileDialog> panel;
    QTimer::singleShot(0, [&] {
        panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        panelWasUp = !panel.isNull();
        delete parent;
    });

    const QStringList chosen =
        FileChooser::shared().chooseFiles(parent, QStringLiteral("Add"), QString(), QStringList());

    EXPECT_TRUE(panelWasUp);
    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_TRUE(panel.isNull());
}

} // namespace
