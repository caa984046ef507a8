#pragma once

#include "widgets/TSNView.h"

#include <optional>

class TSNButton;
class TSNTextField;

// A panel of the dashboard: a grey title band holding the title and a button, the rest left to what the dashboard
// places in it. The texts and the button's action are the dashboard's; this view only styles its parts.
class TSNDashboardShieldView : public TSNView {
    Q_OBJECT

public:
    static constexpr int kTitleBandHeight = 44;

    explicit TSNDashboardShieldView(QWidget* parent = nullptr);

    TSNTextField* titleField() const { return m_titleField; }
    TSNView* titleView() const { return m_titleView; }
    TSNButton* viewButton() const { return m_viewButton; }

    // The band's grey, the title's light font at 18 in black, and the button's look.
    void configureUI();
    // A missing font leaves the field's own.
    static void configureField(QWidget& field, const std::optional<QFont>& font, const QColor& color);
    static void configureButton(TSNButton& button);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TSNView* m_titleView;
    TSNTextField* m_titleField;
    TSNButton* m_viewButton;
};
