#include "widgets/CloudActivitySheet.h"

#include <QProgressBar>
#include <QVBoxLayout>

CloudActivitySheet::CloudActivitySheet()
    : m_progressBar(new QProgressBar(this))
{
    setObjectName(QStringLiteral("mActivationProgressPanel"));
    m_progressBar->setObjectName(QStringLiteral("mProgressBar"));
    m_progressBar->setTextVisible(false);
    m_progressBar->setRange(0, 1);
    m_progressBar->setMinimumWidth(240);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->addWidget(m_progressBar);
    setWindowModality(Qt::WindowModal);
}

void CloudActivitySheet::showOn(QWidget* parent)
{
    if (parent == nullptr)
        return;
    if (m_parent != parent) {
        hide();
        // A sheet belongs to its window: it stays on top of it and goes away with it.
        setParent(parent, Qt::Sheet);
        setWindowModality(Qt::WindowModal);
        m_parent = parent;
    }
    // A range of nothing is Qt's busy bar.
    m_progressBar->setRange(0, 0);
    show();
    raise();
}

void CloudActivitySheet::dismiss()
{
    m_progressBar->setRange(0, 1);
    m_progressBar->setValue(0);
    hide();
    m_parent = nullptr;
}

bool CloudActivitySheet::isAnimating() const
{
    return isVisible() && m_progressBar->maximum() == 0 && m_progressBar->minimum() == 0;
}
