#pragma once

#include "cloud/TSNServerCommunicator.h"

#include <QVariantMap>

// The request operation of the password road: the sign-in with a new password ("login.php"), the password changes
// ("savePassword.php", "savePasswordOffline.php") and the sign-up that follows a sign-in answered 7
// ("saveUser.php"). It is queued like any operation; answers of "saveUser.php" and "login.php" go to its own
// handlers, which report type 9, every other answer to the delegate's done selector. A request that got no answer
// shows no message; besides the delegate's report (type 13) it reports its own failure, so a window waiting for the
// answer is never left waiting: {0, 7} for a password change, {0, 9} for a sign-in or sign-up.
class TSNCloudPasswordSyncHandler final : public TSNServerCommunicator {
public:
    static inline const QString kSaveUserScript = QStringLiteral("saveUser.php");
    static inline const QString kLoginScript = QStringLiteral("login.php");
    static inline const QString kSavePasswordScript = QStringLiteral("savePassword");

    // Queues a sign-up with the dictionary as its body, the request manager as its delegate; nothing without a
    // connection.
    static void saveUser(const QVariantMap& body);
    // A sign-up's answer: reports the "auth" code when "save" is "1", else 0.
    static void userAddedSuccessfully(TSNServerCommunicator& operation);
    // A sign-in's answer: code 7 queues a sign-up with the same body; reports the code; "EnableOffline" in the user
    // information turns offline mode on and refreshes the sync settings pane.
    static void authenticationDidFinish(TSNServerCommunicator& operation);

protected:
    void routeAnswer() override;
    void reportFailure(const CloudError& error) override;
};
