#include "widgets/STToast.h"

#include "support/FakeClock.h"
#include "widgets/TSNView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

namespace {

class STToastTest : public ::testing::Test {
protected:
    void TearDown() override { STToast::sharedObject().dismiss(); }

    static STToast& toast() { return STToast::sharedObject(); }
    static bool visible() { return toast().window() && toast().window()->isVisible(); }

    FakeClockScheduler m_time;
};

TEST_F(STToastTest, SizeIsTheTextGrownBy70And10CentredWithItsBottomAQuarterUp)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (const QString& message : {QStringLiteral("Record Saved!"),
             QStringLiteral("Failed to process the request please try again. Failed to process the request")}) {
        SCOPED_TRACE(message.toStdString());
        toast().displayToast(message);
        const QSize text = QFontMetrics(toast().textField()->font()).size(0, message);
        const QRect frame = toast().window()->geometry();
        EXPECT_EQ(frame.size(), text + QSize(70, 10));
        EXPECT_LE(std::abs((frame.left() - screen.left()) - (screen.right() - frame.right())), 1);
        EXPECT_EQ(screen.y() + screen.height() - (frame.y() + frame.height()), screen.height() / 4);
        EXPECT_EQ(toast().textField()->text(), message);
    }
}

TEST_F(STToastTest, FrameRuleOnAScreenOfItsOwn)
{
    EXPECT_EQ(STToast::toastFrame(QSize(100, 20), QRect(0, 0, 1000, 800)), QRect(415, 570, 170, 30));
    EXPECT_EQ(STToast::toastFrame(QSize(100, 20), QRect(1000, 100, 1000, 800)), QRect(1415, 670, 170, 30));
}

// Where the toast goes with a main window: over it while it is shown, over the screen otherwise.
struct AnchorCase {
    const char* name;
    bool anchored;
    bool shown;
    bool overWindow;
};

void PrintTo(const AnchorCase& row, std::ostream* out)
{
    *out << row.name;
}

class ToastAnchor : public STToastTest, public ::testing::WithParamInterface<AnchorCase> {
protected:
    void TearDown() override
    {
        STToast::setAnchorWindow(nullptr);
        STToastTest::TearDown();
    }
};

TEST_P(ToastAnchor, FollowsTheMovedMainWindowWhileItIsShown)
{
    QWidget window;
    window.setGeometry(620, 410, 400, 300);
    if (GetParam().shown)
        window.show();
    STToast::setAnchorWindow(GetParam().anchored ? &window : nullptr);

    toast().displayToast(QStringLiteral("Backup saved"));

    const QRect frame = toast().window()->geometry();
    const QSize text = QFontMetrics(toast().textField()->font()).size(0, QStringLiteral("Backup saved"));
    const QRect area = GetParam().overWindow ? window.frameGeometry() : QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(frame, STToast::toastFrame(text, area));
    EXPECT_EQ(window.frameGeometry().contains(frame), GetParam().overWindow);
}

INSTANTIATE_TEST_SUITE_P(Windows, ToastAnchor,
    ::testing::Values(AnchorCase{"ShownMainWindow", true, true, true},
        AnchorCase{"HiddenMainWindow", true, false, false}, AnchorCase{"NoMainWindow", false, true, false}),
    [](const ::testing::TestParamInfo<AnchorCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(STToastTest, AMainWindowThatIsGoneLeavesTheToastOnTheScreen)
{
    auto window = std::make_unique<QWidget>();
    window->setGeometry(620, 410, 400, 300);
    window->show();
    STToast::setAnchorWindow(window.get());
    window.reset();

    toast().displayToast(QStringLiteral("Record Saved!"));

    const QSize text = QFontMetrics(toast().textField()->font()).size(0, QStringLiteral("Record Saved!"));
    EXPECT_EQ(toast().window()->geometry(), STToast::toastFrame(text, QGuiApplication::primaryScreen()->geometry()));
}

TEST_F(STToastTest, ASecondMessageOneSecondLaterStaysItsFullTime)
{
    toast().displayToast("Copied to clipboard");
    EXPECT_TRUE(visible());
    m_time.advance(1000);
    toast().displayToast("Field masked");
    m_time.advance(1000);
    EXPECT_TRUE(visible()) << "the first message's hiding still ran";
    m_time.advance(499);
    EXPECT_TRUE(visible());
    m_time.advance(1);
    EXPECT_FALSE(visible());
}

TEST_F(STToastTest, ShowFromAWorkerThreadDrawsOnTheMainThread)
{
    std::thread worker([] { STToast::show("Password generated and inserted"); });
    worker.join();
    QElapsedTimer waited;
    waited.start();
    // Visible too: a repeated run finds the same text left from the last, hidden one.
    while ((!visible() || toast().textField()->text() != "Password generated and inserted") && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_NE(toast().textField(), nullptr);
    EXPECT_EQ(toast().textField()->text(), "Password generated and inserted");
    EXPECT_EQ(toast().lastDisplayThread(), QThread::currentThread());
    EXPECT_TRUE(visible());
}

TEST_F(STToastTest, TheMessageIsPlainText)
{
    toast().displayToast("<b>50%d</b>");
    EXPECT_EQ(toast().textField()->textFormat(), Qt::PlainText);
}

// "transparent" for a clear pixel, otherwise its opaque colour.
QString colourName(const QColor& colour)
{
    return colour.alpha() == 0 ? QStringLiteral("transparent") : colour.name();
}

// The box of TSNView: the pixels it fills and strokes.
struct BoxCase {
    const char* name;
    double radius;
    QColor border;
    double borderWidth;
    QColor corner; // pixel (0, 0)
    QColor edge; // pixel (20, 0), on the top edge
    QColor inside; // pixel (20, 1), just inside the top edge
};

TEST(TSNView, FillsAndStrokesItsBox)
{
    const QColor fill(10, 200, 10);
    const BoxCase cases[] = {
        {"square corners fill and stroke the whole bounds", 0, Qt::red, 1, Qt::red, Qt::red, fill},
        {"no border colour draws no border", 0, QColor(), 4, fill, fill, fill},
        {"rounded corners inset the box by one", 5, QColor(), 1, Qt::transparent, Qt::transparent, fill},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSNView view;
        view.resize(40, 40);
        view.setAttribute(Qt::WA_TranslucentBackground);
        view.setBackgroundColor(fill);
        view.setBorderColor(c.border);
        view.setBorderWidth(c.borderWidth);
        view.setCornerRadius(c.radius);
        QImage image(40, 40, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        EXPECT_EQ(colourName(image.pixelColor(0, 0)), colourName(c.corner));
        EXPECT_EQ(colourName(image.pixelColor(20, 0)), colourName(c.edge));
        EXPECT_EQ(colourName(image.pixelColor(20, 1)), colourName(c.inside));
        EXPECT_EQ(colourName(image.pixelColor(20, 20)), colourName(fill));
    }
    EXPECT_EQ(TSNView::boxRect(QRectF(0, 0, 40, 40), 0), QRectF(0, 0, 40, 40));
    EXPECT_EQ(TSNView::boxRect(QRectF(0, 0, 40, 40), 5), QRectF(1, 1, 38, 38));
}

} // namespace
