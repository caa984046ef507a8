#include "lock/PasswordStrengthRow.h"

#include "lock/PasswordStrength.h"
#include "lock/TKPasswordStrengthMeter.h"

#include <QLabel>
#include <QVBoxLayout>

PasswordStrengthRow::PasswordStrengthRow(const QString& meterName, const QString& labelName, QWidget* parent)
    : QWidget(parent)
    , m_meter(new TKPasswordStrengthMeter(this))
    , m_label(new QLabel(this))
{
    m_meter->setObjectName(meterName);
    m_label->setObjectName(labelName);
    m_meter->setFixedHeight(12);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(m_meter);
    column->addWidget(m_label);
    // The label keeps its line while empty, so the panel does not move when typing starts.
    m_label->setMinimumHeight(m_label->fontMetrics().height());
    reset();
}

void PasswordStrengthRow::rate(const QString& password)
{
    const float rating = PasswordStrength::rateTypedPassword(password);
    m_meter->setStrenth(rating);
    m_label->setText(PasswordStrength::labelForRating(rating));
}

void PasswordStrengthRow::reset()
{
    m_meter->setStrenth(0);
    m_label->clear();
}
