// The toasts that confirm a command sit over the main window, wherever the person moved it, not over the screen.
#include "ControllerFixture.h"
#include "ShownToast.h"

#include "app/ImportExportPanels.h"
#include "app/MainWindow.h"
#include "support/FakeFilePanels.h"
#include "widgets/ModalSession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class ToastPlacementTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        showntoast::clear();
    }
    void TearDown() override
    {
        showntoast::dismiss();
        ControllerFixture::TearDown();
    }

    // Lets the command's panels come and go.
    static void settle()
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 150 || (ModalSession::depth() > 0 && waited.elapsed() < 5000))
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    FakeFilePanels panels;
};

TEST_F(ToastPlacementTest, BackupSavedSitsCentredOverTheMovedMainWindow)
{
    useFixtureData();
    RecordingController& controller = makeShownController();
    MainWindow& window = *controller.mainWindow();
    // Moved well aside from the screen's middle, where a toast placed by the screen would sit.
    window.resize(560, 420);
    window.move(700, 500);
    QApplication::processEvents();
    const QRect over = window.frameGeometry();

    // File › Back Up… to a new file, its password typed twice.
    ASSERT_TRUE(QDir().mkpath(homePath("files")));
    panels.answerNext(QDir(homePath("files")).filePath(QStringLiteral("backup.zip")));
    onModalWindow = [](QWidget* shown) {
        auto* sheet = qobject_cast<ExchangePanel*>(shown);
        if (sheet == nullptr)
            return;
        for (const char* name : {"mqrfExportNewPasswordField", "mqrfExportConfirmPasswordField"})
            sheet->findChild<QLineEdit*>(QString::fromLatin1(name))->setText(QStringLiteral("Blue-Kettle-4"));
        sheet->okButton()->click();
    };
    controller.backup();
    settle();

    ASSERT_EQ(showntoast::text().toStdString(), "Backup saved");
    const QWidget* toast = STToast::sharedObject().window();
    ASSERT_NE(toast, nullptr);
    ASSERT_TRUE(toast->isVisible());
    const QRect frame = toast->geometry();
    EXPECT_TRUE(over.contains(frame)) << "toast at " << frame.x() << "," << frame.y() << " (" << frame.width() << "x"
                                      << frame.height() << "), the window at " << over.x() << "," << over.y();
    EXPECT_LE(std::abs(frame.center().x() - over.center().x()), 1);
}

} // namespace
