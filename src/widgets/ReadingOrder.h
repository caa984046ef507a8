#pragma once

#include <QList>

class QWidget;

// Tab walks a window as a person reads it: line by line from the top, each line from left to right. Widgets share a
// line when the middle of one lies within the height of the line's first widget. A widget that holds others (a
// column of fields, a field with its Show box) is read whole where it stands, so two columns of fields side by side
// are read one column after the other.
namespace ReadingOrder {

// The widgets of the window that Tab stops at now (shown, enabled, taking Tab, not standing in for another), in
// reading order.
QList<QWidget*> tabStops(QWidget& window);

// Chains the window's Tab stops in reading order; the widgets Tab does not reach now keep their places.
void orderTabStops(QWidget& window);

// Tab (next) or Shift+Tab from the window's focused widget to the neighbouring Tab stop in reading order, round the
// ends; answers false, moving nothing, when the focus is on no Tab stop. Qt's own chain through a field made of a
// field, its twin and its Show box can skip a field going backwards: a window's focusNextPrevChild uses this.
bool focusNextStop(QWidget& window, bool next);

} // namespace ReadingOrder
