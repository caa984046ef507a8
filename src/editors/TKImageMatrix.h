#pragma once

#include "editors/DetailsRowGeometry.h"

#include <QImage>
#include <QList>
#include <QScrollArea>
#include <QStringList>

#include <memory>
#include <optional>

class TessarinDataBaseWrapper;

// The icons a picker shows, each with its name ("Icon<n>").
struct NamedIcon {
    QString name;
    QImage image;
};

// Where a picker takes its icons from: the facade in the application, a fixed set in tests.
class IconSource {
public:
    virtual ~IconSource() = default;
    // The standard icon with the number, 1 to kMaxIcons.
    virtual QImage standardIcon(int number) = 0;
    // Every custom icon, in the Icons folder's listing order.
    virtual QList<NamedIcon> customIcons() = 0;
    // The custom icon with the number; none when it has no file.
    virtual std::optional<NamedIcon> customIcon(int number) = 0;
};

// The icons of the facade (the shared one unless given).
class FacadeIconSource : public IconSource {
public:
    explicit FacadeIconSource(TessarinDataBaseWrapper* facade = nullptr)
        : m_facade(facade)
    {
    }
    QImage standardIcon(int number) override;
    QList<NamedIcon> customIcons() override;
    std::optional<NamedIcon> customIcon(int number) override;

private:
    TessarinDataBaseWrapper& facade() const;
    TessarinDataBaseWrapper* m_facade;
};

// Told which cell of the picker was chosen. Does nothing unless overridden.
class TKImageMatrixDelegate {
public:
    virtual ~TKImageMatrixDelegate() = default;
    virtual void iconSelectedAtRow(int row, int column)
    {
        (void)row;
        (void)column;
    }
};

// The grid of icons a record or a record type takes its icon from: the standard icons "Icon1" to "Icon328" in
// rows 0 to 40, then the custom icons, eight to a row in 32 by 32 cells, the chosen one framed. A new custom icon
// announced by "ExternalIconCreated" (from any thread) is added and chosen on the GUI thread.
class TKImageMatrix : public QScrollArea {
    Q_OBJECT

public:
    using GridCell = DetailsRowGeometry::GridCell;
    static constexpr int kMaxIcons = DetailsRowGeometry::kMaxIcons;
    static inline const QString kExternalIconCreated = QStringLiteral("ExternalIconCreated");

    // Loads the icons and chooses the first (the delegate is not told). The source is not owned; none means the
    // shared facade's.
    explicit TKImageMatrix(IconSource* source = nullptr, QWidget* parent = nullptr);
    ~TKImageMatrix() override;

    void setDelegate(TKImageMatrixDelegate* delegate) { m_delegate = delegate; }
    TKImageMatrixDelegate* delegate() const { return m_delegate; }

    // Reads the icons again and lays the grid out; the choice stays when its icon is still there.
    void reloadMatrixData();
    // Reads the icons again and chooses the first without telling the delegate.
    void renewIconMatrix();
    // Chooses the icon with the number and scrolls its row into view; an unknown number (or one below 1) leaves
    // nothing chosen.
    void setSelectedImage(long long number);
    // The chosen icon; none when nothing is chosen.
    std::optional<NamedIcon> selectedIcon() const;
    std::optional<GridCell> selectedCell() const;

    int numberOfRows() const { return DetailsRowGeometry::iconGridRows(int(m_images.size())); }
    int iconCount() const { return int(m_images.size()); }
    // The grid's cells (the scrolled widget), and a cell's rectangle in it.
    QWidget* grid() const { return widget(); }
    static QRect cellRect(const GridCell& cell);
    // Whether the whole of the row's cells is in view.
    bool isRowVisible(int row) const;

    // A click at the point of the grid.
    void clickAt(const QPoint& gridPoint);

protected:
    // The choice made before the picker had its size is scrolled to once it is shown.
    void showEvent(QShowEvent* event) override;

private:
    friend class IconGridCanvas;
    void loadImages();
    void displayMatrix();
    void select(std::optional<int> position, bool tellDelegate);
    void scrollRowIntoView(int row);
    void externalIconCreated(const QVariant& number);

    IconSource* m_source;
    std::unique_ptr<IconSource> m_ownSource;
    QList<NamedIcon> m_images;
    std::optional<int> m_selected;
    TKImageMatrixDelegate* m_delegate = nullptr;
};
