#pragma once

#include <QLabel>

class QAbstractItemView;

// A grey text in the middle of a list or table while its model has no rows: what to add, and how. It follows the
// view's model (rows added, removed, reset) and the size of the view's viewport, whose child it is.
class EmptyViewHint : public QLabel {
    Q_OBJECT

public:
    EmptyViewHint(QAbstractItemView& view, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();

    QAbstractItemView& m_view;
};
