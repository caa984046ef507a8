// Once a panel that took a password has done its work (accepted, set, or ended), its fields hold nothing of it: not
// the text, not the undo history that would type it back; and no copy of it outlives its use elsewhere.
#include "StandInServiceFixture.h"

#include "platform/CloudSettings.h"

#include "app/CloudAccount.h"
#include "app/UnlockedSession.h"
#include "lock/CloudSignInPanel.h"
#include "lock/PasswordPanel.h"
#include "lock/StartupPasswordPanel.h"
#include "widgets/RevealablePasswordField.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

const QString kWipedPassword = QStringLiteral("Correct-Horse-7");
const QString kNewPassword = QStringLiteral("Blue-Kettle-4");

// Types the text as a person does, so that the field's undo history holds it too.
void typeWipedPasswordInto(QLineEdit* field, const QString& text)
{
    field->setFocus();
    QTest::keyClicks(field, text);
}

QList<QLineEdit*> wipedPairFields(const RevealablePasswordField* pair)
{
    return {pair->secureField(), pair->plainTwin()};
}

struct PasswordPanelRow {
    const char* name;
    // Runs the panel's road with the password typed; answers the fields that held it.
    std::function<QList<QLineEdit*>(RecordingController& controller, ControllerFixture& fixture)> run;
    // A first run signs in to a cloud account whose password becomes the master password: no database password yet,
    // the account on the stand-in service.
    bool cloudFirstRun = false;
};

class PasswordFieldsWipedTest : public StandInServiceFixture, public ::testing::WithParamInterface<PasswordPanelRow> {
public:
    using ControllerFixture::lockPanelAnswer;
    using ControllerFixture::soon;
    using ControllerFixture::useFixtureData;
};

TEST_P(PasswordFieldsWipedTest, TheFieldsAreEmptyAndCannotBeUndoneIntoThePassword)
{
    const bool cloud = GetParam().cloudFirstRun;
    useFixtureData(cloud ? QString() : kWipedPassword);
    chooseSyncMethod(cloud ? SyncMethod::kCloud : SyncMethod::kNone);
    if (cloud)
        startService(facade().getDefaultUser(), {kWipedPassword, 1, 1, {}});
    RecordingController& controller = makeController();
    lockPanelAnswer.reset();

    const QList<QLineEdit*> fields = GetParam().run(controller, *this);

    ASSERT_FALSE(fields.isEmpty());
    for (QLineEdit* field : fields) {
        EXPECT_TRUE(field->text().isEmpty()) << field->objectName().toStdString();
        field->undo();
        EXPECT_TRUE(field->text().isEmpty()) << field->objectName().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Panels, PasswordFieldsWipedTest,
    ::testing::Values(PasswordPanelRow{"LockPanelSignedIn",
                          [](RecordingController& controller, ControllerFixture& fixture) {
                              auto& test = static_cast<PasswordFieldsWipedTest&>(fixture);
                              test.soon([&controller] {
                                  typeWipedPasswordInto(
                                      controller.lockFlow().lockPanel().passwordFields()->secureField(),
                                      kWipedPassword);
                                  controller.lockFlow().lockPanelOK();
                              });
                              EXPECT_TRUE(controller.lockFlow().showLockPanel(
                                  TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().getDefaultUser()));
                              return wipedPairFields(controller.lockFlow().lockPanel().passwordFields());
                          }},
        PasswordPanelRow{"LockPanelQuit",
            [](RecordingController& controller, ControllerFixture& fixture) {
                auto& test = static_cast<PasswordFieldsWipedTest&>(fixture);
                test.soon([&controller] {
                    typeWipedPasswordInto(controller.lockFlow().lockPanel().passwordFields()->secureField(),
                        QStringLiteral("half-typed"));
                    controller.lockFlow().lockPanelQuit();
                });
                EXPECT_FALSE(controller.lockFlow().showLockPanel(
                    TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().getDefaultUser()));
                return wipedPairFields(controller.lockFlow().lockPanel().passwordFields());
            }},
        PasswordPanelRow{"PasswordChanged",
            [](RecordingController& controller, ControllerFixture& fixture) {
                auto& test = static_cast<PasswordFieldsWipedTest&>(fixture);
                // A local-only installation: the change is made here, with no account to answer it.
                CloudSettings::setForTesting(CloudSettings());
                EXPECT_TRUE(TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().decryptWrapperWithPassword(
                    kWipedPassword));
                test.soon([&controller] {
                    PasswordPanel& panel = controller.lockFlow().passwordPanel();
                    typeWipedPasswordInto(panel.oldPassword()->secureField(), kWipedPassword);
                    typeWipedPasswordInto(panel.newPassword()->secureField(), kNewPassword);
                    typeWipedPasswordInto(panel.confirmPassword()->secureField(), kNewPassword);
                    panel.okButton()->click();
                });
                controller.setPassword();
                EXPECT_TRUE(TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().validatePasswordForUser(
                    TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().getDefaultUser(), kNewPassword, nullptr));
                PasswordPanel& panel = controller.lockFlow().passwordPanel();
                return wipedPairFields(panel.oldPassword()) + wipedPairFields(panel.newPassword())
                    + wipedPairFields(panel.confirmPassword());
            }},
        PasswordPanelRow{"FirstRunPanelOrderedOut",
            [](RecordingController& controller, ControllerFixture&) {
                StartupPasswordPanel& panel = controller.lockFlow().startupPasswordPanel();
                panel.show();
                typeWipedPasswordInto(panel.newPassword()->secureField(), kNewPassword);
                typeWipedPasswordInto(panel.confirmPassword()->secureField(), kNewPassword);
                controller.lockFlow().orderOutPasswordPanel();
                return wipedPairFields(panel.newPassword()) + wipedPairFields(panel.confirmPassword());
            }},
        // Signed in at a first run, locked, quit: the password the sign-in took was held by the session alone (never
        // handed to another request while it was typed), and wiped there once.
        PasswordPanelRow{"CloudSignInAtFirstRunLockedAndQuit",
            [](RecordingController& controller, ControllerFixture&) {
                installCloud(controller);
                controller.lockFlow().createLockPanelTabView();
                CloudAccount& cloud = controller.cloudAccount();
                cloud.initialize_InitialSetPwdPopUpButton();
                CloudSignInPanel& panel = cloud.cloudSignInPanel();
                QString seenWhileTyped = QStringLiteral("not looked at");
                QTimer::singleShot(0, &panel, [&panel, &seenWhileTyped] {
                    typeWipedPasswordInto(panel.passwordField()->secureField(), kWipedPassword);
                    std::thread asking(
                        [&seenWhileTyped] { seenWhileTyped = CloudSession::current().cloudSyncPassword(); });
                    asking.join();
                    Q_EMIT panel.signInRequested();
                });
                cloud.showInitialSetPasswordForCloudServer();
                EXPECT_TRUE(seenWhileTyped.isEmpty()) << seenWhileTyped.toStdString();
                UnlockedSession& session = controller.lockFlow().unlockedSession();
                EXPECT_EQ(session.mPassword(), kWipedPassword);
                EXPECT_TRUE(TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().validatePasswordForUser(
                    TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().getDefaultUser(), kWipedPassword,
                    nullptr));
                const int wipesBefore = session.wipes();

                QTimer::singleShot(0, &panel, [&controller] { controller.lockFlow().lockPanelQuit(); });
                controller.lockFlow().displayLockPanel();
                EXPECT_EQ(session.wipes() - wipesBefore, 1);
                controller.terminate();
                EXPECT_EQ(session.wipes() - wipesBefore, 1);
                EXPECT_FALSE(session.isUnlocked());
                EXPECT_TRUE(session.mPassword().isEmpty());
                EXPECT_TRUE(CloudSession::current().cloudSyncPassword().isEmpty());
                return wipedPairFields(panel.passwordField());
            },
            true}),
    [](const ::testing::TestParamInfo<PasswordPanelRow>& row) { return std::string(row.param.name); });

} // namespace
