#pragma once

#include "widgets/TSNPopupButtonCell.h"

#include <QComboBox>

// A pop-up button drawn by its cell: the cell's settings are properties, and the cell shows the pressed look while
// the list is open.
class TSNPopupButton : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString backgroundImageName READ backgroundImageName WRITE setBackgroundImageName)
    Q_PROPERTY(bool fitImageToSize READ fitImageToSize WRITE setFitImageToSize)
    Q_PROPERTY(bool cellBorder READ cellBorder WRITE setCellBorder)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(QString fontName READ fontName WRITE setFontName)
    Q_PROPERTY(int fontSize READ fontSize WRITE setFontSize)

public:
    explicit TSNPopupButton(QWidget* parent = nullptr);

    TSNPopupButtonCell& cell() { return m_cell; }
    const TSNPopupButtonCell& cell() const { return m_cell; }

    QString backgroundImageName() const { return m_cell.backgroundImageName(); }
    void setBackgroundImageName(const QString& name);
    bool fitImageToSize() const { return m_cell.fitImageToSize(); }
    void setFitImageToSize(bool fit);
    bool cellBorder() const { return m_cell.cellBorder(); }
    void setCellBorder(bool border);
    QColor borderColor() const { return m_cell.borderColor(); }
    void setBorderColor(const QColor& color);
    QString fontName() const { return m_cell.fontName(); }
    void setFontName(const QString& name);
    int fontSize() const { return m_cell.fontSize(); }
    void setFontSize(int size);

    void setIconImage(const QImage& image);
    void setIconAlternateImage(const QImage& image);
    // Shows the pressed look (the alternate icon) or the normal one.
    void setHighlighted(bool highlighted);

    void showPopup() override;
    void hidePopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void takeCellFont();

    TSNPopupButtonCell m_cell;
};
