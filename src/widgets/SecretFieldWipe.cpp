#include "widgets/SecretFieldWipe.h"

#include "platform/SecretWipe.h"

#include <QLineEdit>

void wipeSecretField(QLineEdit& field)
{
    // The copy is taken before the field lets go of its text, so that this copy is then the text's holder.
    QString held = field.text();
    // setText, not clear(): it also drops the undo history.
    field.setText(QString());
    SecretWipe::wipe(held);
}

void wipeSecretFields(QLineEdit& first, QLineEdit& second)
{
    QString firstText = first.text();
    QString secondText = second.text();
    first.setText(QString());
    second.setText(QString());
    // Twins usually share one text: it is overwritten once this copy is its only holder.
    if (secondText.constData() == firstText.constData())
        secondText = QString();
    SecretWipe::wipe(firstText);
    SecretWipe::wipe(secondText);
}
