#pragma once

// Single-line entry fields with their own look: a rounded, blue-framed field with the text centred in height, a
// password field centred the same way, and a white search field. Windows built in code call configureUI() once the
// field is placed; until then a field has no colours and zero sizes.

#include <QColor>
#include <QLineEdit>
#include <QMargins>
#include <QRectF>

// A line edit whose text margins follow its size and font.
class CentredTextLineEdit : public QLineEdit {
protected:
    using QLineEdit::QLineEdit;
    // The margins that place the text in bounds of this size.
    virtual QMargins textMarginsFor(const QRectF& bounds) const = 0;
    void placeText() { setTextMargins(textMarginsFor(QRectF(rect()))); }
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
};

// A rounded box (filled with the background colour, framed in the border colour at one pixel) around text that
// sits in adjustedFrameToVerticallyCenterText of the field's bounds.
class TSNTextFieldCell : public CentredTextLineEdit {
    Q_OBJECT
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(double borderWidth READ borderWidth WRITE setBorderWidth)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)

public:
    explicit TSNTextFieldCell(QWidget* parent = nullptr);

    // White, framed in blue (0, 122, 251), border width 0.5, corner radius 3.
    void configureUI();

    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);
    // Kept for the window's description; the frame is always one pixel wide.
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width) { m_borderWidth = width; }
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);

    // The frame inset by 6 horizontally and by (frame height - text height) / 2 - 2, cut toward zero, vertically.
    static QRectF adjustedFrameToVerticallyCenterText(const QRectF& frame, qreal textHeight);

protected:
    void paintEvent(QPaintEvent* event) override;
    QMargins textMarginsFor(const QRectF& bounds) const override;

private:
    QColor m_borderColor;
    QColor m_backgroundColor;
    double m_borderWidth = 0;
    double m_cornerRadius = 0;
};

// A password field whose text sits in adjustedFrameToVerticallyCenterText of its bounds; its frame and background
// are the platform's own. The colours and sizes are kept for the window's description only.
class TSNSecureTextFieldCell : public CentredTextLineEdit {
    Q_OBJECT
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(double borderWidth READ borderWidth WRITE setBorderWidth)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius)

public:
    explicit TSNSecureTextFieldCell(QWidget* parent = nullptr);

    // White, framed in blue (0, 122, 251) at alpha 0.7, border width 1.5, corner radius 3.
    void configureUI();

    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color) { m_borderColor = color; }
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width) { m_borderWidth = width; }
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius) { m_cornerRadius = radius; }

    // The frame inset vertically by floor((frame height - (ascender - descender)) / 2) + 10, with the descender
    // counted below the baseline as a negative number.
    static QRectF adjustedFrameToVerticallyCenterText(const QRectF& frame, qreal ascender, qreal descender);

protected:
    QMargins textMarginsFor(const QRectF& bounds) const override;

private:
    QColor m_borderColor;
    double m_borderWidth = 0;
    double m_cornerRadius = 0;
};

// A search field on a white ground.
class TSNSearchFieldCell : public QLineEdit {
    Q_OBJECT

public:
    explicit TSNSearchFieldCell(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
