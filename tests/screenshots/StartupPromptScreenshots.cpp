#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"

#include "app/AboutBox.h"
#include "app/StartupPromptPanels.h"
#include "app/TSNRemindersTableController.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "widgets/Bundle.h"
#include "widgets/QtAlertPresenter.h"

#include <QLineEdit>
#include <QTextEdit>

namespace {

QImage userChoice()
{
    AlertAccessory users;
    users.kind = AlertAccessory::Kind::PopUp;
    users.items = {QStringLiteral("Stand alone"), QStringLiteral("anna@example.org"), QStringLiteral("Family")};
    users.selectedIndex = 0;
    AlertDialog alert(QStringLiteral("This version of Tessarin supports only one user at a time. Please select which "
                                     "user you want to upgrade"),
        QString(), QStringLiteral("OK"), QStringLiteral("Quit"), QString(), &users);
    return grabShown(alert);
}

QImage referencePassword()
{
    AlertAccessory field;
    field.kind = AlertAccessory::Kind::SecureText;
    field.text = QStringLiteral("secret");
    AlertDialog alert(QStringLiteral("Please enter the password to import"), QString(), QStringLiteral("OK"),
        QStringLiteral("Cancel"), QString(), &field);
    return grabShown(alert);
}

QImage legacyPanel()
{
    LegacyPasswordPanel panel;
    panel.passwordField()->setText(QStringLiteral("older-pass"));
    return grabShown(panel);
}

QImage tipPanel()
{
    TipOfTheDayPanel panel;
    const QVariantList tips =
        Bundle::propertyListNamed(QStringLiteral("Tips strings")).toMap().value(QStringLiteral("Tips Array")).toList();
    panel.textView()->setPlainText(tips.value(2).toString());
    return grabShown(panel);
}

QImage remindersSheet()
{
    TessarinDataBaseWrapper& wrapper = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
    const QVariantList records = wrapper.mItems();
    const QDateTime now(QDate(2024, 3, 5), QTime(12, 0));
    QVariantMap reminders{{QStringLiteral("Key"), QStringLiteral("Value")}};
    for (int i = 0; i < 3 && i < records.size(); ++i)
        reminders.insert(recordIDText(records.at(i).toMap()), now.addDays(-1 - i));
    TSNRemindersTableController sheet(wrapper);
    sheet.setMRecordsArray(records);
    sheet.setMRemindersDictionary(reminders, now);
    return grabShown(sheet);
}

QImage updateAlert()
{
    AlertDialog alert(QStringLiteral("Tessarin Dadi"), QStringLiteral("There is an update available (v6.10)"),
        QStringLiteral("Update Now"), QStringLiteral("Not Now"), QString());
    return grabShown(alert);
}

QImage aboutBox()
{
    AboutBox box;
    return grabShown(box);
}

} // namespace

void registerStartupPromptScreenshots(ScreenshotList& list)
{
    list.push_back({"about-box", "shown", aboutBox});
    list.push_back({"startup-prompt", "user-choice", userChoice});
    list.push_back({"startup-prompt", "legacy-password", legacyPanel});
    list.push_back({"startup-prompt", "tip-of-the-day", tipPanel});
    list.push_back({"startup-prompt", "shared-records-password", referencePassword});
    list.push_back({"reminders-sheet", "expired", remindersSheet});
    list.push_back({"update-check", "offered", updateAlert});
}
