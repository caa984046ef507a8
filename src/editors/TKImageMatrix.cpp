#include "editors/TKImageMatrix.h"

#include "facade/TessarinDataBaseWrapper.h"
#include "platform/NotificationCenter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

using namespace DetailsRowGeometry;

// The painted cells of the grid.
class IconGridCanvas : public QWidget {
public:
    explicit IconGridCanvas(TKImageMatrix& matrix)
        : m_matrix(matrix)
    {
        setAutoFillBackground(true);
        QPalette white = palette();
        white.setColor(QPalette::Window, Qt::white);
        setPalette(white);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRect dirty = event->rect();
        for (int position = 0; position < m_matrix.m_images.size(); ++position) {
            const QRect cell = TKImageMatrix::cellRect(cellOfPosition(position));
            if (!cell.intersects(dirty))
                continue;
            const QImage& image = m_matrix.m_images.at(position).image;
            if (!image.isNull())
                painter.drawImage(cell.adjusted(3, 3, -3, -3), image);
        }
        if (m_matrix.m_selected) {
            // The grey bezel of the chosen cell.
            const QRect cell = TKImageMatrix::cellRect(cellOfPosition(*m_matrix.m_selected)).adjusted(0, 0, -1, -1);
            painter.setPen(QColor(128, 128, 128));
            painter.drawRect(cell);
            painter.setPen(QColor(200, 200, 200));
            painter.drawRect(cell.adjusted(1, 1, -1, -1));
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_matrix.clickAt(event->position().toPoint());
    }

private:
    TKImageMatrix& m_matrix;
};

QImage FacadeIconSource::standardIcon(int number)
{
    return facade().getImageFromIconIndex(number);
}

QList<NamedIcon> FacadeIconSource::customIcons()
{
    QStringList names;
    const QList<QImage> images = facade().getExternalIcons(&names);
    QList<NamedIcon> icons;
    for (qsizetype at = 0; at < images.size() && at < names.size(); ++at)
        icons.append({names.at(at), images.at(at)});
    return icons;
}

std::optional<NamedIcon> FacadeIconSource::customIcon(int number)
{
    const std::optional<QImage> image = facade().getCustomIcon(number);
    if (!image)
        return std::nullopt;
    return NamedIcon{QStringLiteral("Icon%1").arg(number), *image};
}

TessarinDataBaseWrapper& FacadeIconSource::facade() const
{
    return m_facade ? *m_facade : TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
}

TKImageMatrix::TKImageMatrix(IconSource* source, QWidget* parent)
    : QScrollArea(parent)
    , m_source(source)
{
    setObjectName(QStringLiteral("imageMatrix"));
    if (!m_source) {
        m_ownSource = std::make_unique<FacadeIconSource>();
        m_source = m_ownSource.get();
    }
    setWidget(new IconGridCanvas(*this));
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setBackgroundRole(QPalette::Base);
    // Wide enough for eight cells beside the scroll bar.
    setFixedWidth(kIconColumns * kIconCellSide + verticalScrollBar()->sizeHint().width() + 2 * frameWidth());
    loadImages();
    displayMatrix();
    select(0, false);
    // The facade may announce from its worker thread; this object's thread (the GUI's) runs the reaction.
    NotificationCenter::defaultCenter().observe(
        kExternalIconCreated, this, [this](const QVariant& number) { externalIconCreated(number); });
}

TKImageMatrix::~TKImageMatrix() = default;

void TKImageMatrix::reloadMatrixData()
{
    loadImages();
    displayMatrix();
    if (m_selected && *m_selected >= m_images.size())
        m_selected.reset();
}

void TKImageMatrix::renewIconMatrix()
{
    loadImages();
    displayMatrix();
    select(0, false);
}

void TKImageMatrix::setSelectedImage(long long number)
{
    QStringList names;
    names.reserve(m_images.size());
    for (const NamedIcon& icon : std::as_const(m_images))
        names.append(icon.name);
    const std::optional<int> position = positionOfIconNumber(number, names);
    select(position, true);
    scrollRowIntoView(position ? cellOfPosition(*position).row : 0);
}

std::optional<NamedIcon> TKImageMatrix::selectedIcon() const
{
    if (!m_selected)
        return std::nullopt;
    return m_images.at(*m_selected);
}

std::optional<TKImageMatrix::GridCell> TKImageMatrix::selectedCell() const
{
    if (!m_selected)
        return std::nullopt;
    return cellOfPosition(*m_selected);
}

QRect TKImageMatrix::cellRect(const GridCell& cell)
{
    return QRect(cell.column * kIconCellSide, cell.row * kIconCellSide, kIconCellSide, kIconCellSide);
}

bool TKImageMatrix::isRowVisible(int row) const
{
    const int top = verticalScrollBar()->value();
    const QRect rowRect = cellRect({row, 0});
    return rowRect.top() >= top && rowRect.bottom() < top + viewport()->height();
}

void TKImageMatrix::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    if (m_selected)
        scrollRowIntoView(cellOfPosition(*m_selected).row);
}

void TKImageMatrix::clickAt(const QPoint& gridPoint)
{
    const std::optional<GridCell> cell = iconCellAt(gridPoint, int(m_images.size()));
    if (!cell)
        return;
    select(cell->row * kIconColumns + cell->column, true);
}

void TKImageMatrix::loadImages()
{
    m_images.clear();
    m_images.reserve(kMaxIcons);
    for (int number = 1; number <= kMaxIcons; ++number)
        m_images.append({QStringLiteral("Icon%1").arg(number), m_source->standardIcon(number)});
    m_images.append(m_source->customIcons());
}

void TKImageMatrix::displayMatrix()
{
    widget()->resize(kIconColumns * kIconCellSide, numberOfRows() * kIconCellSide);
    widget()->update();
}

void TKImageMatrix::select(std::optional<int> position, bool tellDelegate)
{
    if (position && (*position < 0 || *position >= m_images.size()))
        position.reset();
    m_selected = position;
    widget()->update();
    if (position && tellDelegate && m_delegate) {
        const GridCell cell = cellOfPosition(*position);
        m_delegate->iconSelectedAtRow(cell.row, cell.column);
    }
}

void TKImageMatrix::scrollRowIntoView(int row)
{
    QScrollBar* bar = verticalScrollBar();
    const int rowTop = cellRect({row, 0}).top();
    const int rowEnd = rowTop + kIconCellSide;
    const int shown = viewport()->height();
    if (rowTop < bar->value())
        bar->setValue(rowTop);
    else if (rowEnd > bar->value() + shown)
        bar->setValue(rowEnd - shown);
}

void TKImageMatrix::externalIconCreated(const QVariant& number)
{
    bool ok = false;
    const int value = number.toInt(&ok);
    if (!ok)
        return;
    const QString name = QStringLiteral("Icon%1").arg(value);
    const bool listed =
        std::any_of(m_images.cbegin(), m_images.cend(), [&name](const NamedIcon& icon) { return icon.name == name; });
    // A reload after the icon was written already lists it.
    if (!listed) {
        if (std::optional<NamedIcon> icon = m_source->customIcon(value))
            m_images.append(*icon);
    }
    displayMatrix();
    setSelectedImage(value);
    scrollRowIntoView(std::max(0, numberOfRows() - 1));
}
