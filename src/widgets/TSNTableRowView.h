#pragma once

#include <QColor>
#include <QRect>
#include <QStyleOptionViewItem>

#include <optional>

class QPainter;

// The painter of a table row's ground: its own selection colour and, when it has a colour for it, a thin separator
// line near the row's top (row coordinates, y down). A row delegate draws it before its cell.
class TSNTableRowView {
public:
    enum class SelectionHighlightStyle { Regular, None };

    // The separator's place inside the row.
    static constexpr QRect kSeparatorRect{7, 1, 315, 1};
    static QColor defaultSelectionColor() { return QColor::fromRgbF(202 / 255.0f, 228 / 255.0f, 1.0f, 1.0f); }

    QColor selectionColor() const { return m_selectionColor; }
    void setSelectionColor(const QColor& color) { m_selectionColor = color; }
    std::optional<QColor> separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const std::optional<QColor>& color) { m_separatorColor = color; }
    SelectionHighlightStyle selectionHighlightStyle() const { return m_highlightStyle; }
    void setSelectionHighlightStyle(SelectionHighlightStyle style) { m_highlightStyle = style; }

    // Unless the highlight style is none: fills the row with the selection colour and strokes its edge with the
    // painter's current pen (the half of the line inside the row shows).
    void drawSelectionInRect(QPainter& painter, const QRect& row) const;
    // The standard ground of the row (the view's style, without selection), then the separator when it has a colour.
    void drawBackgroundInRect(QPainter& painter, const QStyleOptionViewItem& option) const;
    // The ground, and the selection when the option says the row is selected.
    void drawRow(QPainter& painter, const QStyleOptionViewItem& option) const;

private:
    QColor m_selectionColor = defaultSelectionColor();
    std::optional<QColor> m_separatorColor;
    SelectionHighlightStyle m_highlightStyle = SelectionHighlightStyle::Regular;
};
