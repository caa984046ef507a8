#include "lock/MinuteCountText.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

namespace MinuteCountText {

QString unit(int minutes)
{
    return minutes == 1 ? QCoreApplication::translate("MinuteCountText", "minute")
                        : QCoreApplication::translate("MinuteCountText", "minutes");
}

QString count(int minutes)
{
    return minutes == 1 ? QCoreApplication::translate("MinuteCountText", "1 minute")
                        : QCoreApplication::translate("MinuteCountText", "%1 minutes").arg(minutes);
}

QString ofInactivity(int minutes)
{
    return minutes == 1 ? QCoreApplication::translate("MinuteCountText", "minute of inactivity")
                        : QCoreApplication::translate("MinuteCountText", "minutes of inactivity");
}

void followField(QLineEdit& field, QLabel& label)
{
    auto follow = [&field, &label] {
        bool number = false;
        const int minutes = field.text().trimmed().toInt(&number);
        label.setText(ofInactivity(number ? minutes : 0));
    };
    QObject::connect(&field, &QLineEdit::textChanged, &label, follow);
    follow();
}

} // namespace MinuteCountText
