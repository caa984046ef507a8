#pragma once

class QTabWidget;

// A tab widget used as a stack of pages chosen by other controls: its bar is hidden, and neither the widget nor its
// bar stands in Tab's way (a hidden bar would otherwise be where Tab goes, and stop it).
void showTabPagesWithoutBar(QTabWidget& tabs);
