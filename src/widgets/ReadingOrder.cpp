#include "widgets/ReadingOrder.h"

#include <QRect>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

bool readingOrderTakesTab(const QWidget& widget)
{
    return widget.isEnabled() && (widget.focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// A widget that hands its focus to another (a field with its Show box, a spin box's text) is where Tab goes for that
// other, at its own place in the chain.
bool readingOrderInChain(const QWidget& widget)
{
    const QWidget* taker = &widget;
    while (taker->focusProxy() != nullptr)
        taker = taker->focusProxy();
    return widget.isEnabled() && readingOrderTakesTab(*taker);
}

// The shown children of a widget (windows of their own left out), in reading order.
std::vector<QWidget*> readingOrderChildren(const QWidget& container, const QWidget& window)
{
    std::vector<QWidget*> children;
    for (QWidget* child : container.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && child->isVisibleTo(&window))
            children.push_back(child);
    }
    std::stable_sort(children.begin(), children.end(),
        [](const QWidget* a, const QWidget* b) { return a->geometry().top() < b->geometry().top(); });
    std::size_t lineStart = 0;
    while (lineStart < children.size()) {
        const QRect first = children[lineStart]->geometry();
        std::size_t lineEnd = lineStart + 1;
        while (lineEnd < children.size() && children[lineEnd]->geometry().center().y() <= first.bottom())
            ++lineEnd;
        std::stable_sort(children.begin() + static_cast<std::ptrdiff_t>(lineStart),
            children.begin() + static_cast<std::ptrdiff_t>(lineEnd),
            [](const QWidget* a, const QWidget* b) { return a->geometry().left() < b->geometry().left(); });
        lineStart = lineEnd;
    }
    return children;
}

void readingOrderCollect(const QWidget& container, const QWidget& window, QList<QWidget*>& chain)
{
    for (QWidget* child : readingOrderChildren(container, window)) {
        if (readingOrderInChain(*child))
            chain << child;
        readingOrderCollect(*child, window, chain);
    }
}

QList<QWidget*> readingOrderChain(QWidget& window)
{
    QList<QWidget*> chain;
    readingOrderCollect(window, window, chain);
    return chain;
}

} // namespace

namespace ReadingOrder {

QList<QWidget*> tabStops(QWidget& window)
{
    QList<QWidget*> stops = readingOrderChain(window);
    stops.removeIf([](const QWidget* widget) { return widget->focusProxy() != nullptr; });
    return stops;
}

void orderTabStops(QWidget& window)
{
    const QList<QWidget*> chain = readingOrderChain(window);
    // Qt places only widgets that take focus; one that hands its focus on is given the policy of the widget it hands
    // it to, which is what Tab looks at for it anyway.
    for (QWidget* widget : chain) {
        if (widget->focusPolicy() == Qt::NoFocus && widget->focusProxy() != nullptr)
            widget->setFocusPolicy(widget->focusProxy()->focusPolicy());
    }
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
}

bool focusNextStop(QWidget& window, bool next)
{
    const QList<QWidget*> stops = tabStops(window);
    const qsizetype at = stops.indexOf(window.focusWidget());
    if (at < 0 || stops.size() < 2)
        return false;
    const qsizetype count = stops.size();
    stops.at((at + (next ? 1 : count - 1)) % count)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace ReadingOrder
