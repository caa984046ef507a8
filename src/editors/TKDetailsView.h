#pragma once

#include "editors/CardTextStyle.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <optional>

class TKDetailsViewDelegate;
class TKTextTable;

// One record as a card: a black pane with a header band holding the record's icon and title (its "Field 1"), the
// record card (TKTextTable) on a light rounded panel listing the category and the other fields, and a dark notes
// panel. The main window keeps one blank pane; the record editor's Print lays one out at the page's width
// (setFrames) and paints it (renderForPrint). The card is refilled from the record at every drawing, so a change of
// the record, of masking or of the record font shows at the next one.
class TKDetailsView : public QWidget {
    Q_OBJECT

public:
    // What a masked value shows in the pane and its card.
    static inline const QString kMaskText = QStringLiteral("******");

    explicit TKDetailsView(QWidget* parent = nullptr);

    // Stored only; the next drawing shows them.
    void setHeaderTitle(const QString& title) { m_headerTitle = title; }
    void setHeaderImage(const QImage& image) { m_headerImage = image; }
    QString headerTitle() const { return m_headerTitle; }
    // Stores a copy of the record and redraws; a record that is not empty is fitted to an enclosing scroll area.
    void setDetailInfo(const QVariantMap& record);
    QVariantMap detailInfo() const { return m_detailInfo; }
    // Whether fields that the record's definitions mark as masked show as "******".
    void setShouldMask(bool mask);
    bool shouldMask() const { return m_shouldMask; }
    // The record's position in the facade's record list; -1 for none.
    void setItemIndex(int index) { m_itemIndex = index; }
    int itemIndex() const { return m_itemIndex; }
    // Not owned; no operation of the pane sets it.
    void setDelegate(TKDetailsViewDelegate* delegate) { m_delegate = delegate; }
    // Back to the blank pane: no title, no icon, no record, item index -1.
    void resetDetailInfo();

    // Lays the pane out for printing at its current width: the card switched to print rendering and filled, the
    // pane as high as the card's printed rows and notes plus 110.
    void setFrames();
    // Fills the card from the record (the rectangle is not used) and places it.
    void drawDetailInfo(const QVariantMap& record, const QRect& unused = QRect());
    // Moves the filled card 30 right and 80 down and makes it as high as its rows.
    void prepareInfoviewForPrint();
    // Once the card has rows, makes the pane at least as large as the scroll area it sits in.
    void scrollToOrigin();
    // The pane as printed (card in print rendering), painted from the painter's origin.
    void renderForPrint(QPainter& painter);
    // Where each printed text line starts in the pane, after setFrames.
    QList<int> printLineTops() const;

    TKTextTable& infoView() { return *m_infoView; }
    // Where the title was last drawn.
    QRectF titleRect() const { return m_titleRect; }
    // Whether the title is shown, and opened by a click, as a web link.
    bool isTextHyperLink() const;
    // Whether the pointer is over the title, which then shows the Copy badge.
    bool isHoveringTitle() const { return m_isTextArea; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void paintPane(QPainter& painter, bool toScreen);
    void drawPanels(QPainter& painter, const QRectF& bounds);
    void drawHeader(QPainter& painter, const QRectF& band, bool toScreen);
    void drawImage(QPainter& painter, const QRectF& band);
    // The record's "Field 1" is what makes a title shown; masked titles show "******".
    bool hasTitle() const;
    bool isTitleMasked() const;
    CardTextStyle titleStyle() const;
    bool isInTitleArea(const QPointF& point) const;
    void openRecordEditor();

    QString m_headerTitle;
    QImage m_headerImage;
    QVariantMap m_detailInfo;
    TKTextTable* m_infoView = nullptr;
    int m_itemIndex = -1;
    bool m_shouldMask = false;
    QRectF m_titleRect;
    bool m_pointerInTitleArea = false;
    bool m_isTextArea = false;
    bool m_changeCopyRectColor = false;
    TKDetailsViewDelegate* m_delegate = nullptr;
};
