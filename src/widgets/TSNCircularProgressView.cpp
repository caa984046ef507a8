#include "widgets/TSNCircularProgressView.h"

#include "widgets/DashboardDrawing.h"
#include "widgets/TSNTextField.h"
#include "widgets/TSNUtility.h"

#include <QPainter>

namespace {

// Made once for every ring.
const QFont& circularProgressCountFont()
{
    static const QFont font =
        TSNUtility::fontFromBundle(QStringLiteral("opensans-regular-webfont"), 14).value_or(QFont());
    return font;
}

} // namespace

TSNCircularProgressView::TSNCircularProgressView(QWidget* parent)
    : QWidget(parent)
    , m_textField(new TSNTextField(this))
{
    m_textField->setObjectName(QStringLiteral("textField"));
    m_textField->setAlignment(Qt::AlignCenter);
    m_textField->setFont(circularProgressCountFont());
    QPalette palette = m_textField->palette();
    palette.setColor(QPalette::WindowText, ringColor());
    m_textField->setPalette(palette);
    m_textField->setStringValue(QString::number(m_count));
}

QColor TSNCircularProgressView::ringColor()
{
    return QColor(3, 122, 255);
}

void TSNCircularProgressView::setProgress(double progress)
{
    m_progress = progress;
    update();
}

void TSNCircularProgressView::setCount(qint64 count)
{
    m_count = count;
    m_textField->setStringValue(QString::number(count));
}

void TSNCircularProgressView::resizeEvent(QResizeEvent*)
{
    m_textField->setGeometry(DashboardDrawing::ringSquare(QSizeF(size())).toAlignedRect());
}

void TSNCircularProgressView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square = DashboardDrawing::ringSquare(QSizeF(size()));
    // The light grey of the system's palette: two thirds white.
    painter.setPen(QPen(QColor::fromRgbF(2.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(square);
    const std::optional<int> end = DashboardDrawing::ringEndAngle(m_progress);
    if (!end)
        return;
    // Qt counts a positive span counter-clockwise; the arc runs clockwise from the top.
    painter.setPen(QPen(ringColor(), 2));
    painter.drawArc(square, 90 * 16, -DashboardDrawing::ringClockwiseSweep(*end) * 16);
}
