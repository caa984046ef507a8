#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class PatternViewDelegate;
class QAnimationGroup;
class QLabel;

// The three-by-three grid on which only neighbouring dots join. Dots, bars and arrows are child widgets carrying
// their number in the "tag" property: dots 1 to 9 in reading order, the bar between dots a < b has 10a + b, the
// arrow from a to b has 100 + the bar's tag and the arrow from b to a its negative. A path is reported once, at the
// release, and stays on screen until the next press.
class TSNPatternView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kGridSide = 240;
    static constexpr int kFadeMs = 500;

    explicit TSNPatternView(QWidget* parent = nullptr);
    ~TSNPatternView() override;

    void setDelegate(PatternViewDelegate* delegate) { m_delegate = delegate; }
    PatternViewDelegate* delegate() const { return m_delegate; }
    // While set, drags and releases are ignored (the lock panel sets it during a wait).
    void setMDisable(bool disable) { m_disable = disable; }
    bool mDisable() const { return m_disable; }

    static std::int64_t giveBarTagForTag1(std::int64_t tag1, std::int64_t tag2);
    // Tests the child under the point (in this widget's coordinates) and extends the path.
    void pointContainsInWhichView(const QPointF& point);
    // Hides every bar and arrow, gives every dot its resting picture and forgets the path.
    void makeTheGreen();

    // The path, and the bars and arrows shown for it (the state the fades lead to).
    const QList<int>& touchArray() const { return m_touchArray; }
    QList<int> shownBarTags() const;
    QList<int> shownArrowTags() const;
    // The child with the tag, or none.
    QLabel* viewWithTag(int tag) const;
    // The picture a dot shows now: "Circle_Gr.png" or "Circle_Transparent.png".
    QString dotImageName(int tag) const;

    QSize sizeHint() const override { return {kGridSide, kGridSide}; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildChildren();
    void setDotImage(int tag, const QString& name);
    void fadeIn(QLabel* bar, QLabel* arrow);
    static void setOpacity(QLabel* view, qreal opacity);

    PatternViewDelegate* m_delegate = nullptr;
    bool m_disable = false;
    QList<int> m_touchArray;
    QList<int> m_allPoints;
    QList<QLabel*> m_barImageViews;
    QList<QLabel*> m_arrowImageViews;
    QPointer<QAnimationGroup> m_fade;
};
