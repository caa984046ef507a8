#pragma once

#include "facade/HookSlot.h"

#include <QHeaderView>

// The options window, which a higher library provides: brought to the front for the object that asked (none here).
class OptionsPanelOpener {
public:
    virtual ~OptionsPanelOpener() = default;
    virtual void orderFrontOptionsPanel(QObject* sender) = 0;
};

// The header of the record list. A right click brings the options window to the front, where the visible columns
// are chosen; the click goes no further (no sorting, no context menu).
class TSNTableHeaderView : public QHeaderView {
    Q_OBJECT

public:
    explicit TSNTableHeaderView(QWidget* parent = nullptr);

    // Where the options window is installed; until then a right click does nothing.
    static HookSlot<OptionsPanelOpener>& optionsPanel();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
