#include "editors/EditorAlerts.h"

#include "platform/AlertPresenter.h"

void showEditorAlert(const QString& message)
{
    (void)TKRunAlertPanel(QStringLiteral("Tessarin Dadi"), message, QStringLiteral("OK"));
}
