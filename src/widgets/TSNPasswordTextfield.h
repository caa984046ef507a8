#pragma once

#include <QLineEdit>

// A password field with a font from the application's resources (applied by updateFont) and no focus frame.
class TSNPasswordTextfield : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString fontName READ fontName WRITE setFontName)
    Q_PROPERTY(double fontSize READ fontSize WRITE setFontSize)

public:
    explicit TSNPasswordTextfield(QWidget* parent = nullptr);

    QString fontName() const { return m_fontName; }
    double fontSize() const { return m_fontSize; }
    void setFontName(const QString& name) { m_fontName = name; }
    void setFontSize(double size) { m_fontSize = size; }

    // The resource font named by fontName at fontSize, when both are set and the file exists.
    void updateFont();
    // Runs once the field is placed and its properties are set: no focus frame, then updateFont.
    void configureUI();

private:
    QString m_fontName;
    double m_fontSize = 0;
};
