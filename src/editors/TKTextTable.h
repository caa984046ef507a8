#pragma once

#include "editors/CardTextStyle.h"
#include "editors/RecordCardLayout.h"

#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>
#include <vector>

class TKImageView;

// The record card of the details pane: twelve fixed slots (RecordCardLayout), each with a label, a value, a copy
// text, a height and an image button. The pane fills the slots; the card measures them and draws them either as
// printed (static text) or on screen, where the text under the pointer shows a Copy badge, a click copies it, links
// open in the browser and the attachment row has a button.
//
// The card's frame is kept apart from the widget's geometry: the pane moves and resizes it several times while it
// lays the card out, and only the final frame of a screen drawing becomes the widget's geometry.
class TKTextTable : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSlotCount = RecordCardLayout::kSlotCount;

    explicit TKTextTable(QWidget* parent = nullptr);

    // The label style; empties the label, the value and the height of every slot (copy texts stay).
    void setAttributes(const CardTextStyle& labelStyle);
    // The value style and the notes panel's style.
    void setNoteAttributes(const CardTextStyle& valueStyle) { m_valueStyle = valueStyle; }
    void setAttributesForGradientNotes(const CardTextStyle& notesStyle) { m_notesStyle = notesStyle; }

    void setKey(const QString& label, int slot);
    // Stores the value and grows the slot's height to what the value needs at the measuring width.
    void setValue(const QString& value, int slot);
    // The text a click on the slot copies; a null text keeps the previous one.
    void setPasteboardString(const QString& text, int slot);

    // Print mode for totalHeight; never switched off.
    void setIsPrintingView() { m_isPrintingView = true; }
    bool isPrintingView() const { return m_isPrintingView; }
    // Whether the drawing being prepared goes to the screen (measuring is 30 pixels narrower there).
    void setDrawingToScreen(bool toScreen) { m_drawingToScreen = toScreen; }

    int totalHeight() const;
    // How far the print rendering reaches: the total height, or the bottom of the notes when they reach further
    // (they stand three lines below the rows, more than the total height counts for them with small fonts).
    int printedHeight() const;
    qreal heightOfDetailsCard() const;
    // A value is a link when its slot's label is the localised "URL:" or it begins with "www.", "http://" or
    // "https://", letters as written.
    bool isHyperLink(const QString& value, int slot) const;
    // Posts "AddExtractAttachmentMenu" with the button when the attachment row's button asks.
    void extractAttachment(TKImageView* sender);

    QRect frame() const { return m_frame; }
    void setFrame(const QRect& frame) { m_frame = frame; }

    // The print rendering, with the painter's origin at the card's top left.
    void drawForRecordPrint(QPainter& painter);
    // Where each printed line of text starts, from the card's top: a page may end there without cutting a line.
    QList<int> printLineTops() const;

    QString key(int slot) const { return m_slots.at(size_t(slot)).label; }
    QString value(int slot) const { return m_slots.at(size_t(slot)).value; }
    QString pasteboardString(int slot) const { return m_slots.at(size_t(slot)).copyText; }
    int heightOfSlot(int slot) const { return m_slots.at(size_t(slot)).height; }
    TKImageView* button(int slot) const { return m_slots.at(size_t(slot)).button; }
    // The line height of the label style (at least 20).
    int rowHeight() const;
    // The slot whose text shows the Copy badge, if any.
    std::optional<int> hoveredSlot() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Slot {
        QString label;
        QString value;
        QString copyText;
        int height = 0;
        TKImageView* button = nullptr;
    };
    struct HoverArea {
        QRectF rect;
        int slot = 0;
        bool isLink = false;
        QString text;
    };

    RecordCardLayout::Slots layoutSlots() const;
    void drawValue(QPainter& painter, int slot, const QRectF& rect);
    void placeButtons(const RecordCardLayout::ScreenLayout& layout);
    std::optional<size_t> areaAt(const QPointF& point) const;
    void enterArea(size_t index);
    void leaveArea();
    void redrawAround();

    std::array<Slot, kSlotCount> m_slots;
    CardTextStyle m_labelStyle;
    CardTextStyle m_valueStyle;
    CardTextStyle m_notesStyle;
    QRect m_frame;
    bool m_isPrintingView = false;
    bool m_drawingToScreen = true;

    // Pointer state of the screen rendering: the areas of the last drawing and the one the pointer is in.
    std::vector<HoverArea> m_areas;
    std::optional<HoverArea> m_currentArea;
    bool m_isTextArea = false;
    int m_trackingTextIndex = -1;
    bool m_changeCopyRectColor = false;
};
