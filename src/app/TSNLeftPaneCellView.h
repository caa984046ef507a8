#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QStyledItemDelegate>

// Paints the rows of the left pane: the row's picture and title, the separator line on the one row between the
// two groups, and the small "opens outside" arrow of the help row. One painter serves every row: before it draws a
// row it is told that row and takes the row's title and picture afresh, so nothing of the row drawn before stays.
class TSNLeftPaneCellView : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kRowCount = 9;
    static constexpr int kRowHeight = 32;
    static constexpr int kRecordsRow = 0;
    static constexpr int kDashboardRow = 1;
    static constexpr int kBackupRow = 2;
    static constexpr int kSeparatorRow = 3;
    static constexpr int kSettingsRow = 4;
    static constexpr int kCategoriesRow = 5;
    static constexpr int kTypesRow = 6;
    static constexpr int kHelpRow = 7;
    static constexpr int kLockRow = 8;
    static inline const QString kSeparatorImageName = QStringLiteral("left-pane-separator");
    static inline const QString kOverlayImageName = QStringLiteral("left-pane-open");

    // The title and picture name of a row; both empty for the separator row and for any row past the nine.
    struct RowContent {
        QString title;
        QString imageName;
    };
    static RowContent contentForRow(int row);

    explicit TSNLeftPaneCellView(QObject* parent = nullptr);

    // "opensans-light-webfont" at 14 pixels (the widget's font when the file is missing).
    QFont textFont() const { return m_textFont; }
    int row() const { return m_row; }
    void setRow(int row) { m_row = row; }
    // Takes the title, picture, overlay and separator of the row set last; the same in every selection state.
    void setBackgroundStyle(bool selected);
    QString title() const { return m_title; }
    QString imageName() const { return m_imageName; }
    QColor textColor() const { return m_textColor; }
    bool overlayButtonShown() const { return m_overlayShown; }
    bool separatorShown() const { return m_separatorShown; }

    // Where the picture, the title and the overlay arrow sit in a row's frame.
    static QRect imageFrame(const QRect& row);
    static QRect titleFrame(const QRect& row);
    static QRect overlayButtonFrame(const QRect& row);

    // The help row's button: opens the support address (none configured: nothing). Other rows: nothing.
    void overlayButtonAction();

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // Painting runs on a const painter but plays the one reused cell of the pane.
    void drawRow(QPainter& painter, const QStyleOptionViewItem& option, int row);

    QFont m_textFont;
    int m_row = 0;
    QString m_title;
    QString m_imageName;
    QColor m_textColor = Qt::black;
    bool m_overlayShown = false;
    bool m_separatorShown = false;
};
