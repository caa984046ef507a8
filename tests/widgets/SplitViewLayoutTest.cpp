#include "widgets/SplitViewLayout.h"

#include "support/TempHomeFixture.h"

#include <QSplitter>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kName = QStringLiteral("Main SplitView Autosave Key");

class SplitViewLayoutTest : public TempHomeFixture {
protected:
    void SetUp() override
    {
        TempHomeFixture::SetUp();
        TKUserDefaults::StartupProbes probes;
        probes.isOnRemovableVolume = [](const QString&) { return false; };
        store = std::make_unique<TKUserDefaults>(probes);
    }

    // Three subviews of 100 pixels side by side (or one above the other), 200 pixels across.
    static std::unique_ptr<QSplitter> threeSubviews(Qt::Orientation orientation)
    {
        auto splitter = std::make_unique<QSplitter>(orientation);
        splitter->setHandleWidth(0);
        for (int i = 0; i < 3; ++i)
            splitter->addWidget(new QWidget);
        splitter->resize(orientation == Qt::Horizontal ? QSize(300, 200) : QSize(200, 300));
        splitter->setSizes({100, 100, 100});
        splitter->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(splitter.get()));
        return splitter;
    }

    QStringList stored() const { return store->objectForKey(kName).toStringList(); }

    std::unique_ptr<TKUserDefaults> store;
};

TEST(SplitViewLayoutText, RectanglesReadBackFromTheirText)
{
    EXPECT_EQ(SplitViewLayout::textFromRect({0, 0, 200, 300}), "{{0, 0}, {200, 300}}");
    EXPECT_EQ(SplitViewLayout::textFromRect({1.5, -2, 0, 0}), "{{1.5, -2}, {0, 0}}");
    EXPECT_EQ(SplitViewLayout::rectFromText("{{1.5, -2}, {3e1, 4}}"), QRectF(1.5, -2, 30, 4));
    EXPECT_EQ(SplitViewLayout::rectFromText(" { {0,0} , {200,300} } "), QRectF(0, 0, 200, 300));
    for (const char* garbage :
        {"", "garbage", "{{0, 0}, {200}}", "{{0, 0}, {200, 300}}x", "{{a, 0}, {1, 1}}", "{{0, 0}, {1e999, 1}}"})
        EXPECT_FALSE(SplitViewLayout::rectFromText(garbage)) << garbage;
}

TEST_F(SplitViewLayoutTest, CollapsedSubviewIsSavedAsTheZeroRectangleAndRestoredCollapsed)
{
    auto splitter = threeSubviews(Qt::Horizontal);
    splitter->setSizes({150, 0, 150});
    SplitViewLayout::saveLayoutPreferenceWithName(*splitter, kName, *store);
    EXPECT_EQ(stored(), (QStringList{"{{0, 0}, {150, 200}}", "{{0, 0}, {0, 0}}", "{{150, 0}, {150, 200}}"}));

    auto other = threeSubviews(Qt::Horizontal);
    SplitViewLayout::restoreLayoutPreferenceFromName(*other, kName, *store);
    EXPECT_EQ(other->sizes(), (QList<int>{150, 0, 150}));
    EXPECT_EQ(other->widget(1)->width(), 0);
    EXPECT_EQ(other->widget(1)->height(), 200);
}

TEST_F(SplitViewLayoutTest, VerticalSplitterTakesHeights)
{
    auto splitter = threeSubviews(Qt::Vertical);
    store->setObject(QStringList{"{{0, 0}, {200, 50}}", "{{0, 50}, {200, 0}}", "{{0, 50}, {200, 250}}"}, kName);
    SplitViewLayout::restoreLayoutPreferenceFromName(*splitter, kName, *store);
    EXPECT_EQ(splitter->sizes(), (QList<int>{50, 0, 250}));
    EXPECT_EQ(splitter->widget(1)->width(), 200);
}

TEST_F(SplitViewLayoutTest, ShorterListChangesOnlyItsSubviews)
{
    auto splitter = threeSubviews(Qt::Horizontal);
    const QRect third = splitter->widget(2)->geometry();
    store->setObject(QStringList{"{{0, 0}, {50, 200}}", "{{50, 0}, {150, 200}}"}, kName);
    SplitViewLayout::restoreLayoutPreferenceFromName(*splitter, kName, *store);
    EXPECT_EQ(splitter->sizes(), (QList<int>{50, 150, 100}));
    EXPECT_EQ(splitter->widget(2)->geometry(), third);
}

TEST_F(SplitViewLayoutTest, GarbageOrMissingEntriesChangeNothing)
{
    auto splitter = threeSubviews(Qt::Horizontal);
    const QList<int> before = splitter->sizes();
    const QVariant values[] = {
        QStringList{"garbage", "{{0, 0}}", ""}, QVariantList{7, QVariantMap(), QVariant(true)},
        QVariant("{{0, 0}, {0, 0}}"), // a single text, not a list
    };
    for (const QVariant& value : values) {
        store->setObject(value, kName);
        SplitViewLayout::restoreLayoutPreferenceFromName(*splitter, kName, *store);
        EXPECT_EQ(splitter->sizes(), before) << value.toString().toStdString();
    }
    SplitViewLayout::restoreLayoutPreferenceFromName(*splitter, "Nothing stored", *store);
    EXPECT_EQ(splitter->sizes(), before);
}

} // namespace
