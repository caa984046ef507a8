#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QStyledItemDelegate>

#include <functional>

// Paints a row of the settings list: an icon, a title and a smaller gray description. The row's object value (the
// dictionary under kObjectValueRole) names its icon under "IMAGE"; the title is the display text, the description
// the text under kDescriptionRole. On a selected row the texts are white and the icon is the "-white" variant.
class TSNSettingsTableCellView : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kObjectValueRole = Qt::UserRole + 50;
    static constexpr int kDescriptionRole = Qt::UserRole + 51;
    static constexpr int kRowHeight = 56;

    struct Look {
        QString iconName;
        QColor titleColor;
        QColor descriptionColor;
    };

    explicit TSNSettingsTableCellView(QObject* parent = nullptr);

    // The fonts: "opensans-light-webfont" at 14 pixels for the title, 11 for the description.
    void configureUI();
    QFont titleFont() const { return m_titleFont; }
    QFont descriptionFont() const { return m_descriptionFont; }
    // Where icons come from by name; the application's resources unless replaced.
    void setImageProvider(std::function<QImage(const QString&)> provider) { m_imageNamed = std::move(provider); }

    // The icon name and text colours of a row whose object value names `image`.
    static Look setBackgroundStyle(const QString& image, bool dark);
    // Where the icon, title and description sit in a row's frame.
    static QRectF iconFrame(const QRectF& frame);
    static QRectF titleFrame(const QRectF& frame);
    static QRectF descriptionFrame(const QRectF& frame);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QFont m_titleFont;
    QFont m_descriptionFont;
    std::function<QImage(const QString&)> m_imageNamed;
};
