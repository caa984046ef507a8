#pragma once

#include <QWidget>

class TSNTextField;

// A thin grey ring with a blue arc running clockwise from the top for the progress, and a count in its centre.
class TSNCircularProgressView : public QWidget {
    Q_OBJECT

public:
    explicit TSNCircularProgressView(QWidget* parent = nullptr);

    double progress() const { return m_progress; }
    void setProgress(double progress);
    qint64 count() const { return m_count; }
    void setCount(qint64 count);

    // The centred count.
    TSNTextField* textField() const { return m_textField; }

    // The arc's colour, shared by every ring.
    static QColor ringColor();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TSNTextField* m_textField;
    double m_progress = 0;
    qint64 m_count = 0;
};
