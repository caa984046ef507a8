#pragma once

#include <QWidget>

class TSNTextField;
class TSNView;

// A tile of the dashboard's shield panel: a title, and a count in a white pill framed in blue on the right. Its
// texts are set by whoever builds the panel.
class TSNDashboardShieldElementView : public QWidget {
    Q_OBJECT

public:
    explicit TSNDashboardShieldElementView(QWidget* parent = nullptr);

    TSNTextField* titleField() const { return m_titleField; }
    TSNView* counterView() const { return m_counterView; }
    TSNTextField* counterField() const { return m_counterField; }

    // Styles the parts; the pill's corner radius is half the counter view's height now, so it runs once the tile
    // has its size.
    void configureUI();

    // The title fills the left; the pill is vertically centred at the right.
    static constexpr int kPillWidth = 44;
    static constexpr int kPillHeight = 26;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TSNTextField* m_titleField;
    TSNView* m_counterView;
    TSNTextField* m_counterField;
};
