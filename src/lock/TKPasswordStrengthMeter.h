#pragma once

#include <QColor>
#include <QWidget>

// A 9-point bar that shows a rating between its bounds: a grey track, filled from the left in red, orange, yellow
// or green by the value.
class TKPasswordStrengthMeter : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal kBarHeight = 9;

    explicit TKPasswordStrengthMeter(QWidget* parent = nullptr);

    // Stores the value held to the bounds and redraws.
    void setStrenth(float value);
    void setMinValue(float value) { m_minValue = value; }
    void setMaxValue(float value) { m_maxValue = value; }
    float progress() const { return m_progress; }
    float minValue() const { return m_minValue; }
    float maxValue() const { return m_maxValue; }

    // A colour for a value: red below 0.2, orange below 0.4, magenta below 0.6, green below 0.8, else the
    // palette's highlight.
    QColor chooseClorForValue(float value) const;
    // The fill's picture colour for the shown value: "red", "orange", "yellow" or "green".
    static QString fillColourName(float progress);

    QSize sizeHint() const override { return {200, 20}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    float m_minValue = 0;
    float m_maxValue = 1;
    float m_progress = 0;
};
