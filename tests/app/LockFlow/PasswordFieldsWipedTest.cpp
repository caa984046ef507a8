// Once a panel that took a password has done its work (accepted, set, or ended), its fields hold nothing of it: not
// the text, not the undo history that would type it back.
#include "ControllerFixture.h"

#include "platform/CloudSettings.h"

#include "lock/PasswordPanel.h"
#include "lock/StartupPasswordPanel.h"
#include "widgets/RevealablePasswordField.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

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
};

class PasswordFieldsWipedTest : public ControllerFixture, public ::testing::WithParamInterface<PasswordPanelRow> {
public:
    using ControllerFixture::lockPanelAnswer;
    using ControllerFixture::soon;
    using ControllerFixture::useFixtureData;
};

TEST_P(PasswordFieldsWipedTest, TheFieldsAreEmptyAndCannotBeUndoneIntoThePassword)
{
    useFixtureData(kWipedPassword);
    chooseSyncMethod(SyncMethod::kNone);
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
            }}),
    [](const ::testing::TestParamInfo<PasswordPanelRow>& row) { return std::string(row.param.name); });

} // namespace
