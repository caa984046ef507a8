#include "lock/TRLockScreen.h"

#include "lock/PatternDelegates.h"

#include <QMouseEvent>

#include <cstdlib>

namespace {

constexpr int kIdentifierBase = 22222;
constexpr int kIdentifierOffset = 23;

} // namespace

TRLockScreen::TRLockScreen(QWidget* parent)
    : TRLockScreen(QRect(), parent)
{
}

TRLockScreen::TRLockScreen(const QRect& frame, QWidget* parent)
    : QWidget(parent)
{
    setGeometry(frame);
    // A move without the button tells that a release happened elsewhere (see endPatternUnlessHeld).
    setMouseTracking(true);
    setUpTheScreen();
    update();
}

TRLockScreen::TRLockScreen(LockScreenDelegate* delegate, QWidget* parent)
    : TRLockScreen(QRect(), parent)
{
    setDelegate(delegate);
}

TRLockScreen::~TRLockScreen()
{
    cancelDelayedEnd();
}

QString TRLockScreen::identifierForCell(int row, int column)
{
    return QString::number(kIdentifierBase * (row + kIdentifierOffset) + (column + kIdentifierOffset));
}

bool TRLockScreen::rowAndColumnForIdentifier(const QString& identifier, int& row, int& column)
{
    bool ok = false;
    const int value = identifier.toInt(&ok);
    if (!ok)
        return false;
    row = value / kIdentifierBase - kIdentifierOffset;
    column = value % kIdentifierBase - kIdentifierOffset;
    return row >= 0 && row < 3 && column >= 0 && column < 3;
}

std::int64_t TRLockScreen::uniqueLineIdForLineJoiningPoint(std::int64_t a, std::int64_t b)
{
    return std::llabs(a + b) * 1234 + std::llabs(a - b) * 4321;
}

void TRLockScreen::setUpTheScreen()
{
    for (int i = 0; i < 9; ++i) {
        auto* cell = new NormalCircle(kRadius, this);
        cell->setObjectName(identifierForCell(i / 3, i % 3));
    }
    m_overLay = new TRLockOverlay(this);
    m_overLay->raise();
    layOutCells();
    m_currentCellIndex = -1;
    m_oldCellIndex = -1;
}

// Radius r and gap g = (W - 6r) / 4: the dots' centres sit at x = (2r + g) * column + g + r and
// y = (2r + g) * row + r.
void TRLockScreen::layOutCells()
{
    const qreal gap = (width() - 6 * kRadius) / 4;
    for (int i = 0; i < 9; ++i) {
        const int row = i / 3;
        const int column = i % 3;
        const QPointF centre((2 * kRadius + gap) * column + gap + kRadius, (2 * kRadius + gap) * row + kRadius);
        cellAtIndex(i)->move((centre - QPointF(kRadius, kRadius)).toPoint());
    }
    m_overLay->setGeometry(rect());
}

void TRLockScreen::resizeEvent(QResizeEvent*)
{
    layOutCells();
}

NormalCircle* TRLockScreen::cellAtIndex(int index) const
{
    if (index < 0 || index > 8)
        return nullptr;
    return viewWithIdentifier(identifierForCell(index / 3, index % 3));
}

NormalCircle* TRLockScreen::viewWithIdentifier(const QString& identifier) const
{
    return findChild<NormalCircle*>(identifier, Qt::FindDirectChildrenOnly);
}

int TRLockScreen::indexForCell(const QWidget* cell) const
{
    const auto* circle = qobject_cast<const NormalCircle*>(cell);
    if (!circle || circle->parentWidget() != this)
        return -1;
    int row = 0;
    int column = 0;
    return rowAndColumnForIdentifier(circle->objectName(), row, column) ? 3 * row + column : -1;
}

QPointF TRLockScreen::centreOfCell(int index) const
{
    return QRectF(cellAtIndex(index)->geometry()).center();
}

int TRLockScreen::indexForPoint(const QPointF& point)
{
    for (QObject* child : children()) {
        auto* cell = qobject_cast<NormalCircle*>(child);
        if (!cell || !QRectF(cell->geometry()).contains(point))
            continue;
        const int index = indexForCell(cell);
        if (!cell->selected()) {
            cell->highlightCell();
            m_currentCellIndex = index;
            m_selectedCell = cell;
        } else if (m_allowClosedPattern) {
            m_currentCellIndex = index;
            m_selectedCell = cell;
        }
        return index;
    }
    return -1;
}

void TRLockScreen::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    m_buttonHeld = true;
    const int hit = indexForPoint(event->position());
    m_oldCellIndex = m_currentCellIndex;
    if (hit < 0)
        return;
    m_cellsInOrder.append(m_currentCellIndex);
    // A default-mode call: it waits while a modal session runs, and it does nothing while the button is held.
    cancelDelayedEnd();
    m_scheduler = &Scheduler::instance();
    m_delayedEnd = m_scheduler->callAfter(kEndDelayMs, [this] {
        m_delayedEnd = 0;
        endPatternUnlessHeld();
    });
}

void TRLockScreen::mouseMoveEvent(QMouseEvent* event)
{
    m_buttonHeld = event->buttons() & Qt::LeftButton;
    if (m_buttonHeld)
        handlePanAtPoint(event->position());
}

void TRLockScreen::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    m_buttonHeld = false;
    if (!m_finalLines.isEmpty())
        endPattern();
    else
        resetScreen();
}

void TRLockScreen::handlePanAtPoint(const QPointF& point)
{
    m_oldCellIndex = m_currentCellIndex;
    const int hit = indexForPoint(point);
    const bool changed = m_currentCellIndex != m_oldCellIndex;
    if (changed)
        m_cellsInOrder.append(m_currentCellIndex);

    if (hit < 0) {
        if (m_oldCellIndex == -1)
            return;
        QList<TRLine> lines = m_finalLines;
        lines.append({centreOfCell(m_currentCellIndex), point, false});
        m_overLay->setPointsToDraw(lines);
        return;
    }
    if (!changed || m_oldCellIndex == -1)
        return;
    const std::int64_t lineId = uniqueLineIdForLineJoiningPoint(m_oldCellIndex, m_currentCellIndex);
    if (m_drawnLines.contains(lineId))
        return;
    m_finalLines.append({centreOfCell(m_oldCellIndex), centreOfCell(m_currentCellIndex), true});
    m_overLay->setPointsToDraw(m_finalLines);
    m_drawnLines.insert(lineId);
}

std::int64_t TRLockScreen::patternToUniqueId() const
{
    std::int64_t number = 0;
    for (int index : m_cellsInOrder)
        number = number * 10 + (index + 1);
    return number;
}

void TRLockScreen::endPatternUnlessHeld()
{
    // The release ends a path that is still being drawn; ending it here would submit part of it.
    if (!m_buttonHeld)
        endPattern();
}

void TRLockScreen::endPattern()
{
    const std::int64_t pattern = patternToUniqueId();
    if (pattern > 0 && m_delegate)
        m_delegate->lockScreenDidEndWithPattern(*this, pattern);
    resetScreen();
}

void TRLockScreen::cancelDelayedEnd()
{
    if (m_delayedEnd != 0 && m_scheduler)
        m_scheduler->cancel(m_delayedEnd);
    m_delayedEnd = 0;
}

void TRLockScreen::resetScreen()
{
    cancelDelayedEnd();
    for (int i = 0; i < 9; ++i)
        cellAtIndex(i)->resetCell();
    m_finalLines.clear();
    m_drawnLines.clear();
    m_cellsInOrder.clear();
    m_overLay->setPointsToDraw({});
    m_oldCellIndex = -1;
    m_currentCellIndex = -1;
    m_selectedCell = nullptr;
}
