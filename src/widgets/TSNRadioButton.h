#pragma once

#include <QColor>
#include <QRadioButton>
#include <QString>

class QAbstractButton;

// The title style of radio buttons and check boxes: a resource font and a colour, applied by configureUI().
struct TSNRadioButtonCell {
    QString fontName;
    double fontSize = 0;
    QColor titleColor;

    // Without a font name nothing changes. Otherwise the colour becomes black when unset, and the button's title
    // takes the resource font (its own when the resources lack it) and the colour.
    void configureUI(QAbstractButton& button);
};

// A radio button whose title is styled by its cell; the cell's settings are properties.
class TSNRadioButton : public QRadioButton {
    Q_OBJECT
    Q_PROPERTY(QString fontName READ fontName WRITE setFontName)
    Q_PROPERTY(double fontSize READ fontSize WRITE setFontSize)
    Q_PROPERTY(QColor titleColor READ titleColor WRITE setTitleColor)

public:
    using QRadioButton::QRadioButton;

    void configureUI() { m_cell.configureUI(*this); }

    QString fontName() const { return m_cell.fontName; }
    void setFontName(const QString& name) { m_cell.fontName = name; }
    double fontSize() const { return m_cell.fontSize; }
    void setFontSize(double size) { m_cell.fontSize = size; }
    QColor titleColor() const { return m_cell.titleColor; }
    void setTitleColor(const QColor& color) { m_cell.titleColor = color; }

private:
    TSNRadioButtonCell m_cell;
};
