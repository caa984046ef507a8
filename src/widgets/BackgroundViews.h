#pragma once

#include "widgets/TSNView.h"

// The box behind password areas: the rounded box of TSNView. Made in code it has no colours and zero sizes;
// configureUI() gives it its look: white, framed in blue (0, 122, 251) at alpha 0.7, border 0.5, corners 3.
class TSNPasswordBgView : public TSNView {
    Q_OBJECT

public:
    explicit TSNPasswordBgView(QWidget* parent = nullptr);
    void configureUI();
};

// A light gray panel (239, 239, 239) framed in gray at one pixel.
class TSNGrayBackgroundView : public QWidget {
    Q_OBJECT

public:
    explicit TSNGrayBackgroundView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
