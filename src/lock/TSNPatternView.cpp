#include "lock/TSNPatternView.h"

#include "lock/PatternDelegates.h"
#include "widgets/Bundle.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

#include <algorithm>

namespace {

constexpr int kCellSide = 80;
constexpr int kDotSide = 44;
constexpr int kBarThickness = 8;
constexpr int kDiagonalSide = 40;
constexpr int kArrowSide = 16;
const char* const kPatternTagProperty = "tag";
const QString kRestingDot = QStringLiteral("Circle_Transparent.png");
const QString kPatternDot = QStringLiteral("Circle_Gr.png");

QPoint dotCentre(int tag)
{
    const int index = tag - 1;
    return {kCellSide / 2 + kCellSide * (index % 3), kCellSide / 2 + kCellSide * (index / 3)};
}

bool isDotTag(int tag)
{
    return tag >= 1 && tag <= 9;
}

bool areNeighbours(int a, int b)
{
    const int rowStep = std::abs((a - 1) / 3 - (b - 1) / 3);
    const int columnStep = std::abs((a - 1) % 3 - (b - 1) % 3);
    return a != b && rowStep <= 1 && columnStep <= 1;
}

// The picture of a bar by its direction: same row, same column, or one of the two diagonals.
QString barImageName(int low, int high)
{
    switch (high - low) {
    case 1:
        return QStringLiteral("horiBar_Gr.png");
    case 3:
        return QStringLiteral("VertiBar_Gr.png");
    case 4:
        return QStringLiteral("LeftAngle_Gr.png");
    default:
        return QStringLiteral("RightAngle_Gr.png");
    }
}

// The arrow pictures are numbered round the clock from up-right: 2 right, 4 down, 3 down-right, 5 down-left; the
// opposite direction is four further on.
QString arrowImageName(int low, int high, bool forward)
{
    int number = 0;
    switch (high - low) {
    case 1:
        number = 2;
        break;
    case 3:
        number = 4;
        break;
    case 4:
        number = 3;
        break;
    default:
        number = 5;
        break;
    }
    if (!forward)
        number = (number + 3) % 8 + 1;
    return QStringLiteral("Arrow%1_Gr.png").arg(number);
}

QLabel* makePicture(QWidget* parent, int tag, const QString& imageName, const QRect& frame)
{
    auto* label = new QLabel(parent);
    label->setProperty(kPatternTagProperty, tag);
    label->setProperty("imageName", imageName);
    label->setPixmap(QPixmap::fromImage(Bundle::imageNamed(imageName)));
    label->setScaledContents(true);
    label->setGeometry(frame);
    return label;
}

QRect centredRect(QPoint centre, int width, int height)
{
    return {centre.x() - width / 2, centre.y() - height / 2, width, height};
}

} // namespace

TSNPatternView::TSNPatternView(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(kGridSide, kGridSide);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    buildChildren();
}

TSNPatternView::~TSNPatternView() = default;

void TSNPatternView::buildChildren()
{
    for (int low = 1; low <= 9; ++low) {
        for (int high = low + 1; high <= 9; ++high) {
            if (!areNeighbours(low, high))
                continue;
            const QPoint middle = (dotCentre(low) + dotCentre(high)) / 2;
            const int gap = kCellSide - kDotSide;
            QRect barFrame;
            switch (high - low) {
            case 1:
                barFrame = centredRect(middle, gap, kBarThickness);
                break;
            case 3:
                barFrame = centredRect(middle, kBarThickness, gap);
                break;
            default:
                barFrame = centredRect(middle, kDiagonalSide, kDiagonalSide);
                break;
            }
            const int barTag = static_cast<int>(giveBarTagForTag1(low, high));
            QLabel* bar = makePicture(this, barTag, barImageName(low, high), barFrame);
            const QRect arrowFrame = centredRect(middle, kArrowSide, kArrowSide);
            QLabel* forward = makePicture(this, barTag + 100, arrowImageName(low, high, true), arrowFrame);
            QLabel* backward = makePicture(this, -(barTag + 100), arrowImageName(low, high, false), arrowFrame);
            for (QLabel* view : {bar, forward, backward}) {
                // Only dots answer the hit test; bars and arrows lie between and over them.
                view->setAttribute(Qt::WA_TransparentForMouseEvents);
                auto* effect = new QGraphicsOpacityEffect(view);
                effect->setOpacity(0.0);
                view->setGraphicsEffect(effect);
            }
        }
    }
    for (int tag = 1; tag <= 9; ++tag)
        makePicture(this, tag, kRestingDot, centredRect(dotCentre(tag), kDotSide, kDotSide));
    // Arrows sit above the dots' corners and the bars.
    for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (std::abs(label->property(kPatternTagProperty).toInt()) > 100)
            label->raise();
    }
}

std::int64_t TSNPatternView::giveBarTagForTag1(std::int64_t tag1, std::int64_t tag2)
{
    return 10 * std::min(tag1, tag2) + std::max(tag1, tag2);
}

QLabel* TSNPatternView::viewWithTag(int tag) const
{
    for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->property(kPatternTagProperty).toInt() == tag)
            return label;
    }
    return nullptr;
}

QString TSNPatternView::dotImageName(int tag) const
{
    const QLabel* dot = isDotTag(tag) ? viewWithTag(tag) : nullptr;
    return dot ? dot->property("imageName").toString() : QString();
}

void TSNPatternView::setDotImage(int tag, const QString& name)
{
    if (QLabel* dot = viewWithTag(tag)) {
        dot->setProperty("imageName", name);
        dot->setPixmap(QPixmap::fromImage(Bundle::imageNamed(name)));
    }
}

void TSNPatternView::setOpacity(QLabel* view, qreal opacity)
{
    if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect()))
        effect->setOpacity(opacity);
}

QList<int> TSNPatternView::shownBarTags() const
{
    QList<int> tags;
    for (const QLabel* bar : m_barImageViews)
        tags.append(bar->property(kPatternTagProperty).toInt());
    return tags;
}

QList<int> TSNPatternView::shownArrowTags() const
{
    QList<int> tags;
    for (const QLabel* arrow : m_arrowImageViews)
        tags.append(arrow->property(kPatternTagProperty).toInt());
    return tags;
}

void TSNPatternView::makeTheGreen()
{
    if (m_fade)
        m_fade->stop();
    for (int tag : std::as_const(m_touchArray))
        setDotImage(tag, kRestingDot);
    for (QLabel* view : std::as_const(m_barImageViews))
        setOpacity(view, 0.0);
    for (QLabel* view : std::as_const(m_arrowImageViews))
        setOpacity(view, 0.0);
    m_touchArray.clear();
    m_allPoints.clear();
    m_barImageViews.clear();
    m_arrowImageViews.clear();
}

void TSNPatternView::fadeIn(QLabel* bar, QLabel* arrow)
{
    auto* group = new QParallelAnimationGroup(this);
    for (QLabel* view : {bar, arrow}) {
        if (!view)
            continue;
        auto* animation = new QPropertyAnimation(view->graphicsEffect(), "opacity", group);
        animation->setDuration(kFadeMs);
        animation->setEndValue(1.0);
        group->addAnimation(animation);
    }
    m_fade = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void TSNPatternView::pointContainsInWhichView(const QPointF& point)
{
    const QWidget* hit = childAt(point.toPoint());
    const int hitTag = hit ? hit->property(kPatternTagProperty).toInt() : 0;
    const bool hitDot = isDotTag(hitTag);
    if (hitDot)
        m_allPoints.append(hitTag);

    const int last = m_touchArray.isEmpty() ? 0 : m_touchArray.last();
    const int next = m_allPoints.isEmpty() ? 0 : m_allPoints.last();
    if (last != 0 && next != 0) {
        if (m_touchArray.contains(next)) {
            // A dot is used once.
            m_allPoints.clear();
        } else if (!areNeighbours(last, next)) {
            // Not reachable from the last dot: skipped, and still free to take later from a neighbour.
            m_allPoints.removeLast();
        } else {
            const int barTag = static_cast<int>(giveBarTagForTag1(last, next));
            QLabel* bar = viewWithTag(barTag);
            QLabel* arrow = viewWithTag(next > last ? barTag + 100 : -(barTag + 100));
            if (bar && !m_barImageViews.contains(bar))
                m_barImageViews.append(bar);
            if (arrow && !m_arrowImageViews.contains(arrow))
                m_arrowImageViews.append(arrow);
            fadeIn(bar, arrow);
            setDotImage(last, kPatternDot);
        }
    }
    if (!m_allPoints.isEmpty() && hitDot) {
        m_touchArray.append(m_allPoints.last());
        m_allPoints.clear();
    }
}

void TSNPatternView::mousePressEvent(QMouseEvent* event)
{
    // The press only clears the last path; the first dot is taken by the drag.
    makeTheGreen();
    event->accept();
}

void TSNPatternView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_disable || !(event->buttons() & Qt::LeftButton))
        return;
    pointContainsInWhichView(event->position());
}

void TSNPatternView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (m_disable)
        return;
    if (!m_allPoints.isEmpty()) {
        m_touchArray.append(m_allPoints.last());
        m_allPoints.clear();
    }
    if (m_touchArray.isEmpty())
        return;
    setDotImage(m_touchArray.last(), kPatternDot);
    QString pattern;
    for (int tag : std::as_const(m_touchArray))
        pattern += QString::number(tag);
    if (m_delegate)
        m_delegate->touchEndedWithString(pattern);
}

void TSNPatternView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect area = event->rect();
    const QColor fill(0, 0, 0, 153);
    if (area.width() >= width()) {
        QPainterPath path;
        path.addRoundedRect(QRectF(area), 10, 10);
        painter.fillPath(path, fill);
    } else {
        painter.fillRect(area, fill);
    }
}
