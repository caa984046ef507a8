#pragma once

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;

// What the cloud client reads of the password windows: the user chosen in the lock panel's pop-up. Each panel attaches
// its controls when it is built; the three user pop-ups and the two e-mail labels are filled together. The widgets are
// used on the main thread only; the user is also kept as seen last on the main thread, for the cloud client's threads.
// No password is kept here: the sign-in panel's password goes to the unlocked session once the service accepts it.
class CloudPanelsState : public QObject {
    Q_OBJECT

public:
    enum class Popup { LockPanel, SignIn, CloudPasswordChange };
    enum class EmailLabel { LockPanel, SignIn };

    explicit CloudPanelsState(QObject* parent = nullptr);

    // Not owned; none detaches.
    void attachPopup(Popup which, QComboBox* popup);
    void attachEmailLabel(EmailLabel which, QLabel* label);

    // Appends the names to every attached pop-up; a name a pop-up holds already is not added again.
    void addItemsWithTitles(const QStringList& names);
    // Selects the name in every attached pop-up and shows it in both e-mail labels.
    void selectItemWithTitle(const QString& name);
    // The e-mail labels' text: "Email: " in the bold face at 13 px, then the name (escaped), centred.
    static QString emailLabelText(const QString& name, const QString& boldFamily);

    // The lock panel pop-up's selection: read on the main thread, the last value seen there on any other thread.
    QString lockPanelUser();

private:
    QComboBox* popup(Popup which) const;
    void noteLockPanelUser(const QString& user);

    QPointer<QComboBox> m_popups[3];
    QPointer<QLabel> m_emailLabels[2];
    QMutex m_seenLock;
    QString m_lockPanelUserSeen;
};
