#pragma once

#include <QString>

class QLabel;
class QLineEdit;

// Counts of minutes as a person reads them: "1 minute", "5 minutes". Every place that shows such a count uses these,
// so none reads "1 Minutes".
namespace MinuteCountText {

// "minute" for one, "minutes" for any other count.
QString unit(int minutes);
// "1 minute", "5 minutes".
QString count(int minutes);
// The words after a typed number of minutes: "minute of inactivity" or "minutes of inactivity".
QString ofInactivity(int minutes);
// Keeps the label after the field reading ofInactivity of the number typed in it (minutes for anything else).
void followField(QLineEdit& field, QLabel& label);

} // namespace MinuteCountText
