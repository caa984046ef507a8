#include "editors/IconPanel.h"

#include "facade/TessarinDataBaseWrapper.h"
#include "platform/NotificationCenter.h"
#include "support/FakeAlertPresenter.h"
#include "support/FakeFileChooser.h"
#include "support/FakeWorkspace.h"
#include "support/GuiFixture.h"
#include "support/TempHomeFixture.h"

#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

namespace {

class IconPanelTest : public TempHomeFixture {
protected:
    void SetUp() override
    {
        TempHomeFixture::SetUp();
        m_fixture = std::make_unique<GuiFixture>();
    }
    void TearDown() override
    {
        m_fixture.reset();
        TempHomeFixture::TearDown();
    }

    // A picture file of the colour in the temporary home.
    QString pictureFile(const QString& name, QRgb colour) const
    {
        QImage image(64, 64, QImage::Format_ARGB32);
        image.fill(colour);
        const QString path = homePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    std::unique_ptr<GuiFixture> m_fixture;
    FakeAlertPresenter m_alerts;
    FakeWorkspace m_workspace;
    FakeFileChooser m_chooser;
};

TEST_F(IconPanelTest, DeleteIsEnabledOnlyForCustomIcons)
{
    m_fixture->wrapper().addCustomIconsFromImages({pictureFile("a.png", qRgb(255, 0, 0))});
    IconPanel panel;
    panel.imageMatrix()->reloadMatrixData();
    for (const auto& [number, enabled] : {std::pair{1, false}, {328, false}, {10001, true}, {5, false}}) {
        SCOPED_TRACE(number);
        panel.imageMatrix()->setSelectedImage(number);
        EXPECT_EQ(panel.deleteIconButton()->isEnabled(), enabled);
    }
}

TEST_F(IconPanelTest, AddingTwoFilesAnnouncesTwoIconsThatThePickerShows)
{
    IconPanel panel;
    panel.show();
    QList<QVariant> announced;
    NotificationCenter::defaultCenter().observe(TKImageMatrix::kExternalIconCreated, &panel,
        [&announced](const QVariant& number) { announced.append(number); });
    m_chooser.answerNext({pictureFile("one.png", qRgb(0, 200, 0)), pictureFile("two.png", qRgb(0, 0, 200))});
    QTest::mouseClick(panel.addIconsButton(), Qt::LeftButton);

    ASSERT_EQ(m_chooser.requests.size(), 1);
    EXPECT_EQ(m_chooser.requests.first().folder, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    EXPECT_TRUE(m_chooser.requests.first().mimeTypeFilters.contains(QStringLiteral("image/png")));
    ASSERT_TRUE(QTest::qWaitFor([&announced] { return announced.size() == 2; }, 10000)) << announced.size();
    EXPECT_EQ(announced, (QList<QVariant>{10001, 10002}));
    ASSERT_TRUE(QTest::qWaitFor([&panel] { return panel.imageMatrix()->iconCount() == 330; }, 5000))
        << panel.imageMatrix()->iconCount();
    EXPECT_EQ(panel.imageMatrix()->selectedIcon()->name, QStringLiteral("Icon10002"));
    EXPECT_TRUE(panel.deleteIconButton()->isEnabled());
}

TEST_F(IconPanelTest, CancelledChooserAddsNothing)
{
    IconPanel panel;
    QTest::mouseClick(panel.addIconsButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(panel.imageMatrix()->iconCount(), 328);
    EXPECT_FALSE(QDir(m_fixture->wrapper().iconsFolder()).exists(QStringLiteral("10001.png")));
}

TEST_F(IconPanelTest, DeleteAsksThenRevealsTheFileAndAsksTheHostToQuit)
{
    m_fixture->wrapper().addCustomIconsFromImages(
        {pictureFile("a.png", qRgb(255, 0, 0)), pictureFile("b.png", qRgb(0, 255, 0))});
    IconPanel panel;
    QSignalSpy quit(&panel, &IconPanel::quitRequested);
    panel.imageMatrix()->reloadMatrixData();
    panel.imageMatrix()->setSelectedImage(10002);
    panel.show();

    m_alerts.answerNext(kAlertAlternateReturn);
    QTest::mouseClick(panel.deleteIconButton(), Qt::LeftButton);
    ASSERT_EQ(m_alerts.alerts().size(), 1);
    EXPECT_EQ(m_alerts.alerts().first().title, QStringLiteral("Tessarin Dadi"));
    EXPECT_EQ(m_alerts.alerts().first().message, IconPanel::kDeleteIconMessage);
    EXPECT_EQ(m_alerts.alerts().first().defaultButton, QStringLiteral("Yes"));
    EXPECT_EQ(m_alerts.alerts().first().alternateButton, QStringLiteral("No"));
    EXPECT_TRUE(m_workspace.revealed.isEmpty());
    EXPECT_EQ(quit.count(), 0);

    m_alerts.answerNext(kAlertDefaultReturn);
    QTest::mouseClick(panel.deleteIconButton(), Qt::LeftButton);
    ASSERT_EQ(m_workspace.revealed.size(), 1);
    EXPECT_TRUE(m_workspace.revealed.first().endsWith(QStringLiteral("/Icons/10002.png")))
        << m_workspace.revealed.first().toStdString();
    EXPECT_EQ(QFileInfo(m_workspace.revealed.first()).absolutePath(), m_fixture->wrapper().iconsFolder());
    EXPECT_EQ(quit.count(), 1);
    // The file stays until the person removes it.
    EXPECT_TRUE(QFileInfo::exists(m_workspace.revealed.first()));
}

TEST_F(IconPanelTest, OkAnswersTheChosenIconAndCancelNothing)
{
    IconPanel panel;
    QTimer::singleShot(50, &panel, [&panel] { QTest::mouseClick(panel.okButton(), Qt::LeftButton); });
    const std::optional<NamedIcon> chosen = panel.runForIcon(12);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->name, QStringLiteral("Icon12"));

    QTimer::singleShot(50, &panel, [&panel] { QTest::mouseClick(panel.cancelButton(), Qt::LeftButton); });
    EXPECT_EQ(panel.runForIcon(12), std::nullopt);
}

} // namespace
