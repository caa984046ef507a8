#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// The small image button of a card row. A click copies its title (the row's copy text) and asks the card whether
// it is the attachment's button. While the button is held its image fills it; otherwise the image only shrinks to
// fit, keeping its proportions.
class TKImageView : public QWidget {
    Q_OBJECT

public:
    explicit TKImageView(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    QImage image() const { return m_image; }
    // The text the button copies.
    void setTitle(const QString& title) { m_title = title; }
    QString title() const { return m_title; }
    bool isStretched() const { return m_stretched; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void redrawPane();

    QImage m_image;
    QString m_title;
    bool m_stretched = false;
};
