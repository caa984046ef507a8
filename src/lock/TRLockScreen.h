#pragma once

#include "lock/TRLockScreenParts.h"
#include "platform/Scheduler.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <cstdint>

class LockScreenDelegate;

// The three-by-three grid on which any dot may follow any other; the joins are drawn as lines by an overlay. A
// finished path is handed over as the number whose decimal digits are the dots' numbers in drawing order, and the
// grid clears itself.
class TRLockScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal kRadius = 30;
    static constexpr std::int64_t kEndDelayMs = 300;

    explicit TRLockScreen(QWidget* parent = nullptr);
    explicit TRLockScreen(const QRect& frame, QWidget* parent = nullptr);
    explicit TRLockScreen(LockScreenDelegate* delegate, QWidget* parent = nullptr);
    ~TRLockScreen() override;

    void setDelegate(LockScreenDelegate* delegate) { m_delegate = delegate; }
    LockScreenDelegate* delegate() const { return m_delegate; }
    void setAllowClosedPattern(bool allow) { m_allowClosedPattern = allow; }
    bool allowClosedPattern() const { return m_allowClosedPattern; }

    // The dot under the point (this grid's coordinates), or -1; makes it current when it is not in the path yet.
    int indexForPoint(const QPointF& point);
    int indexForCell(const QWidget* cell) const;
    NormalCircle* cellAtIndex(int index) const;
    NormalCircle* viewWithIdentifier(const QString& identifier) const;
    // The identifier a dot carries, and the row and column read back from one.
    static QString identifierForCell(int row, int column);
    static bool rowAndColumnForIdentifier(const QString& identifier, int& row, int& column);
    static std::int64_t uniqueLineIdForLineJoiningPoint(std::int64_t a, std::int64_t b);

    void handlePanAtPoint(const QPointF& point);
    std::int64_t patternToUniqueId() const;
    void endPattern();
    void resetScreen();

    int currentCellIndex() const { return m_currentCellIndex; }
    int oldCellIndex() const { return m_oldCellIndex; }
    NormalCircle* selectedCell() const { return m_selectedCell; }
    const QList<int>& cellsInOrder() const { return m_cellsInOrder; }
    const QList<TRLine>& finalLines() const { return m_finalLines; }
    TRLockOverlay* overLay() const { return m_overLay; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setUpTheScreen();
    void layOutCells();
    void endPatternUnlessHeld();
    void cancelDelayedEnd();
    QPointF centreOfCell(int index) const;

    LockScreenDelegate* m_delegate = nullptr;
    NormalCircle* m_selectedCell = nullptr;
    TRLockOverlay* m_overLay = nullptr;
    int m_oldCellIndex = -1;
    int m_currentCellIndex = -1;
    QSet<std::int64_t> m_drawnLines;
    QList<TRLine> m_finalLines;
    QList<int> m_cellsInOrder;
    bool m_allowClosedPattern = false;
    // Whether the left button is down, as the last mouse event told.
    bool m_buttonHeld = false;
    QPointer<Scheduler> m_scheduler;
    Scheduler::CallId m_delayedEnd = 0;
};
