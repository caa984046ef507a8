#pragma once

#include <QWidget>

class QLabel;
class TKPasswordStrengthMeter;

// The live rating under a new-password field: the meter and its "Password Strength: …" label, named after the
// window's outlets. rate() shows the rating of a typed password; reset() empties both.
class PasswordStrengthRow : public QWidget {
    Q_OBJECT

public:
    PasswordStrengthRow(const QString& meterName, const QString& labelName, QWidget* parent = nullptr);

    void rate(const QString& password);
    void reset();

    TKPasswordStrengthMeter* meter() const { return m_meter; }
    QLabel* label() const { return m_label; }

private:
    TKPasswordStrengthMeter* m_meter;
    QLabel* m_label;
};
