#include "editors/TKImageMatrix.h"

#include "platform/NotificationCenter.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <climits>
#include <mutex>

namespace {

using GridCell = TKImageMatrix::GridCell;

QImage square(QRgb colour)
{
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Standard icons of one colour and a folder of custom icons by number, in listing order.
class FakeIconSource : public IconSource {
public:
    explicit FakeIconSource(QList<int> custom = {})
        : folder(std::move(custom))
    {
    }

    QImage standardIcon(int) override { return square(qRgb(40, 90, 200)); }
    QList<NamedIcon> customIcons() override
    {
        const std::lock_guard<std::mutex> hold(lock);
        QList<NamedIcon> icons;
        for (int number : std::as_const(folder))
            icons.append({QStringLiteral("Icon%1").arg(number), square(qRgb(200, 60, 40))});
        return icons;
    }
    std::optional<NamedIcon> customIcon(int number) override
    {
        const std::lock_guard<std::mutex> hold(lock);
        if (!folder.contains(number))
            return std::nullopt;
        return NamedIcon{QStringLiteral("Icon%1").arg(number), square(qRgb(200, 60, 40))};
    }

    std::mutex lock;
    QList<int> folder;
};

class RecordingPickerDelegate : public TKImageMatrixDelegate {
public:
    void iconSelectedAtRow(int row, int column) override
    {
        told.append({row, column});
        threads.append(QThread::currentThread());
    }
    QList<GridCell> told;
    QList<QThread*> threads;
};

class IconPickerTest : public ::testing::Test {
protected:
    void makeMatrix(QList<int> custom)
    {
        m_source = std::make_unique<FakeIconSource>(std::move(custom));
        m_matrix = std::make_unique<TKImageMatrix>(m_source.get());
        m_matrix->resize(m_matrix->width(), 8 * 32);
        m_matrix->setDelegate(&m_delegate);
        m_matrix->show();
        QApplication::processEvents();
    }

    int scrollTop() const { return m_matrix->verticalScrollBar()->value(); }

    std::unique_ptr<FakeIconSource> m_source;
    std::unique_ptr<TKImageMatrix> m_matrix;
    RecordingPickerDelegate m_delegate;
};

TEST_F(IconPickerTest, LoadingShowsFortyOneFullRowsAndChoosesTheFirstQuietly)
{
    makeMatrix({});
    EXPECT_EQ(m_matrix->numberOfRows(), 41);
    EXPECT_EQ(m_matrix->iconCount(), 328);
    EXPECT_EQ(m_matrix->selectedCell(), (GridCell{0, 0}));
    EXPECT_EQ(m_matrix->selectedIcon()->name, QStringLiteral("Icon1"));
    EXPECT_EQ(m_matrix->grid()->height(), 41 * 32);
    EXPECT_TRUE(m_delegate.told.isEmpty());
}

TEST_F(IconPickerTest, ThreeCustomIconsMakeARowOfThreeWhoseEmptyCellsIgnoreClicks)
{
    makeMatrix({10001, 10003, 10005});
    EXPECT_EQ(m_matrix->numberOfRows(), 42);
    EXPECT_EQ(m_matrix->iconCount(), 331);
    EXPECT_EQ(m_matrix->selectedCell(), (GridCell{0, 0}));
    EXPECT_TRUE(m_delegate.told.isEmpty());

    m_matrix->setSelectedImage(10005);
    ASSERT_EQ(m_matrix->selectedCell(), (GridCell{41, 2}));
    m_delegate.told.clear();
    // The fourth cell of the last row holds nothing.
    const QRect empty = TKImageMatrix::cellRect({41, 3});
    QTest::mouseClick(m_matrix->grid(), Qt::LeftButton, Qt::NoModifier, empty.center());
    EXPECT_EQ(m_matrix->selectedCell(), (GridCell{41, 2}));
    EXPECT_TRUE(m_delegate.told.isEmpty());

    const QRect filled = TKImageMatrix::cellRect({41, 1});
    QTest::mouseClick(m_matrix->grid(), Qt::LeftButton, Qt::NoModifier, filled.center());
    EXPECT_EQ(m_matrix->selectedCell(), (GridCell{41, 1}));
    EXPECT_EQ(m_delegate.told, (QList<GridCell>{{41, 1}}));
    EXPECT_EQ(m_matrix->selectedIcon()->name, QStringLiteral("Icon10003"));
}

TEST_F(IconPickerTest, TheLastStandardIconIsTheLastCellOfRowFortyAndScrolledTo)
{
    makeMatrix({});
    m_matrix->setSelectedImage(328);
    EXPECT_EQ(m_matrix->selectedCell(), (GridCell{40, 7}));
    EXPECT_EQ(m_delegate.told, (QList<GridCell>{{40, 7}}));
    EXPECT_TRUE(m_matrix->isRowVisible(40));
}

TEST_F(IconPickerTest, NumbersBelowOneChooseNothingAndScrollToTheTop)
{
    makeMatrix({10001});
    for (const long long number : {0LL, -1LL, static_cast<long long>(INT_MIN)}) {
        SCOPED_TRACE(number);
        m_matrix->setSelectedImage(300);
        ASSERT_GT(scrollTop(), 0);
        m_delegate.told.clear();
        m_matrix->setSelectedImage(number);
        EXPECT_EQ(m_matrix->selectedCell(), std::nullopt);
        EXPECT_EQ(m_matrix->selectedIcon(), std::nullopt);
        EXPECT_EQ(scrollTop(), 0);
        EXPECT_TRUE(m_delegate.told.isEmpty());
    }
}

TEST_F(IconPickerTest, AnAbsentCustomNumberChoosesNothingAndTellsNoOne)
{
    makeMatrix({10001, 10003, 10005});
    m_matrix->setSelectedImage(10002);
    EXPECT_EQ(m_matrix->selectedCell(), std::nullopt);
    EXPECT_TRUE(m_delegate.told.isEmpty());
}

TEST_F(IconPickerTest, ACustomNumberMatchesTheWholeNameNotItsEnding)
{
    makeMatrix({110001, 10001});
    m_matrix->setSelectedImage(10001);
    EXPECT_EQ(m_matrix->selectedCell(), (GridCell{41, 1}));
    EXPECT_EQ(m_matrix->selectedIcon()->name, QStringLiteral("Icon10001"));
}

TEST_F(IconPickerTest, RenewChoosesTheFirstQuietly)
{
    makeMatrix({10001});
    m_matrix->setSelectedImage(10001);
    m_delegate.told.clear();
    m_matrix->renewIconMatrix();
    EXPECT_EQ(m_matrix->selectedCell(), (GridCell{0, 0}));
    EXPECT_TRUE(m_delegate.told.isEmpty());
    EXPECT_EQ(m_matrix->iconCount(), 329);
}

TEST_F(IconPickerTest, AnIconAnnouncedFromAWorkerIsAddedChosenAndScrolledToOnTheGuiThread)
{
    makeMatrix({10001, 10002, 10003});
    {
        const std::lock_guard<std::mutex> hold(m_source->lock);
        m_source->folder.append(10004);
    }
    QThread* worker =
        QThread::create([] { NotificationCenter::defaultCenter().post(TKImageMatrix::kExternalIconCreated, 10004); });
    worker->start();
    ASSERT_TRUE(worker->wait(5000));
    delete worker;
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_delegate.told.size() == 1; }, 5000)) << m_delegate.told.size();
    EXPECT_EQ(m_delegate.told.first(), (GridCell{41, 3}));
    EXPECT_EQ(m_delegate.threads.first(), QApplication::instance()->thread());
    EXPECT_EQ(m_matrix->numberOfRows(), 42);
    EXPECT_EQ(m_matrix->iconCount(), 332);
    EXPECT_EQ(m_matrix->selectedIcon()->name, QStringLiteral("Icon10004"));
    EXPECT_TRUE(m_matrix->isRowVisible(41));

    // Announced again after a reload already listed it: not shown twice.
    m_matrix->reloadMatrixData();
    NotificationCenter::defaultCenter().post(TKImageMatrix::kExternalIconCreated, 10004);
    EXPECT_EQ(m_matrix->iconCount(), 332);
}

} // namespace
