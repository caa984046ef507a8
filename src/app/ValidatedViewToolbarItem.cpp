#include "app/ValidatedViewToolbarItem.h"

#include <QLabel>
#include <QVBoxLayout>

ValidatedViewToolbarItem::ValidatedViewToolbarItem(const QString& identifier, QWidget* view, QObject* parent)
    : QWidgetAction(parent)
    , m_identifier(identifier)
    , m_container(new QWidget())
    , m_view(view)
    , m_label(new QLabel())
{
    m_container->setObjectName(identifier);
    auto* layout = new QVBoxLayout(m_container);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(1);
    layout->addWidget(view, 0, Qt::AlignHCenter);
    QFont small = m_label->font();
    small.setPixelSize(11);
    m_label->setFont(small);
    m_label->setAlignment(Qt::AlignHCenter);
    layout->addWidget(m_label, 0, Qt::AlignHCenter);
    view->show();
    setDefaultWidget(m_container);
}

void ValidatedViewToolbarItem::setView(QWidget* view)
{
    if (view == m_view)
        return;
    auto* layout = static_cast<QVBoxLayout*>(m_container->layout());
    if (layout->indexOf(view) < 0)
        layout->insertWidget(0, view, 0, Qt::AlignHCenter);
    m_view->hide();
    view->show();
    m_view = view;
}

QString ValidatedViewToolbarItem::label() const
{
    return m_label->text();
}

void ValidatedViewToolbarItem::setLabel(const QString& label)
{
    m_label->setText(label);
    setText(label);
}

void ValidatedViewToolbarItem::setLabelShown(bool shown)
{
    m_label->setVisible(shown);
}

bool ValidatedViewToolbarItem::isLabelShown() const
{
    return !m_label->isHidden();
}

QString ValidatedViewToolbarItem::itemToolTip() const
{
    return m_container->toolTip();
}

void ValidatedViewToolbarItem::setItemToolTip(const QString& toolTip)
{
    setToolTip(toolTip);
    m_container->setToolTip(toolTip);
}

void ValidatedViewToolbarItem::validate(bool enabled)
{
    setEnabled(enabled);
    m_view->setEnabled(enabled);
}
