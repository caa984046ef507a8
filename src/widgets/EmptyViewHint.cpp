#include "widgets/EmptyViewHint.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QEvent>

namespace {

constexpr int kHintMargin = 24;

} // namespace

EmptyViewHint::EmptyViewHint(QAbstractItemView& view, const QString& text)
    : QLabel(text, view.viewport())
    , m_view(view)
{
    setObjectName(QStringLiteral("emptyViewHint"));
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setForegroundRole(QPalette::PlaceholderText);
    view.viewport()->installEventFilter(this);
    if (QAbstractItemModel* model = view.model()) {
        connect(model, &QAbstractItemModel::rowsInserted, this, &EmptyViewHint::follow);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &EmptyViewHint::follow);
        connect(model, &QAbstractItemModel::modelReset, this, &EmptyViewHint::follow);
    }
    follow();
}

bool EmptyViewHint::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view.viewport() && event->type() == QEvent::Resize)
        follow();
    return QLabel::eventFilter(watched, event);
}

void EmptyViewHint::follow()
{
    const QAbstractItemModel* model = m_view.model();
    setVisible(model == nullptr || model->rowCount() == 0);
    setGeometry(m_view.viewport()->rect().adjusted(kHintMargin, kHintMargin, -kHintMargin, -kHintMargin));
}
