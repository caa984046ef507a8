// Once a panel that took a password has done its work (accepted, set, or ended), its fields hold nothing of it: not
// the text, not the undo history that would type it back; and no copy of it outlives its use elsewhere.
#include "LockFlow/LockFlowFixture.h"

#include "platform/CloudSettings.h"

#include "lock/PasswordPanel.h"
#include "lock/StartupPasswordPanel.h"
#include "widgets/RevealablePasswordField.h"

#include <QComboBox>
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
    std::function<QList<QLineEdit*>(LockFlow& flow, LockFlowFixture& fixture)> run;
};

class PasswordFieldsWipedTest : public LockFlowFixture, public ::testing::WithParamInterface<PasswordPanelRow> {
public:
    using LockFlowFixture::soon;
};

TEST_P(PasswordFieldsWipedTest, TheFieldsAreEmptyAndCannotBeUndoneIntoThePassword)
{
    useFixtureData(kWipedPassword);
    chooseSyncMethod(SyncMethod::kNone);
    LockFlow& flow = makeFlow();
    lockPanelAnswer.reset();

    const QList<QLineEdit*> fields = GetParam().run(flow, *this);

    ASSERT_FALSE(fields.isEmpty());
    for (QLineEdit* field : fields) {
        EXPECT_TRUE(field->text().isEmpty()) << field->objectName().toStdString();
        field->undo();
        EXPECT_TRUE(field->text().isEmpty()) << field->objectName().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Panels, PasswordFieldsWipedTest,
    ::testing::Values(PasswordPanelRow{"LockPanelSignedIn",
                          [](LockFlow& flow, LockFlowFixture& fixture) {
                              auto& test = static_cast<PasswordFieldsWipedTest&>(fixture);
                              test.soon([&flow] {
                                  typeWipedPasswordInto(
                                      flow.lockPanel().passwordFields()->secureField(), kWipedPassword);
                                  flow.lockPanelOK();
                              });
                              EXPECT_TRUE(flow.showLockPanel(
                                  TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().getDefaultUser()));
                              return wipedPairFields(flow.lockPanel().passwordFields());
                          }},
        PasswordPanelRow{"LockPanelQuit",
            [](LockFlow& flow, LockFlowFixture& fixture) {
                auto& test = static_cast<PasswordFieldsWipedTest&>(fixture);
                test.soon([&flow] {
                    typeWipedPasswordInto(
                        flow.lockPanel().passwordFields()->secureField(), QStringLiteral("half-typed"));
                    flow.lockPanelQuit();
                });
                EXPECT_FALSE(
                    flow.showLockPanel(TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().getDefaultUser()));
                return wipedPairFields(flow.lockPanel().passwordFields());
            }},
        PasswordPanelRow{"PasswordChanged",
            [](LockFlow& flow, LockFlowFixture& fixture) {
                auto& test = static_cast<PasswordFieldsWipedTest&>(fixture);
                // A local-only installation: the change is made here, with no account to answer it.
                CloudSettings::setForTesting(CloudSettings());
                EXPECT_TRUE(TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().decryptWrapperWithPassword(
                    kWipedPassword));
                test.soon([&flow] {
                    PasswordPanel& panel = flow.passwordPanel();
                    typeWipedPasswordInto(panel.oldPassword()->secureField(), kWipedPassword);
                    typeWipedPasswordInto(panel.newPassword()->secureField(), kNewPassword);
                    typeWipedPasswordInto(panel.confirmPassword()->secureField(), kNewPassword);
                    panel.okButton()->click();
                });
                flow.setPassword();
                EXPECT_TRUE(TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().validatePasswordForUser(
                    TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().getDefaultUser(), kNewPassword, nullptr));
                PasswordPanel& panel = flow.passwordPanel();
                return wipedPairFields(panel.oldPassword()) + wipedPairFields(panel.newPassword())
                    + wipedPairFields(panel.confirmPassword());
            }},
        PasswordPanelRow{"FirstRunPanelOrderedOut",
            [](LockFlow& flow, LockFlowFixture&) {
                StartupPasswordPanel& panel = flow.startupPasswordPanel();
                panel.show();
                typeWipedPasswordInto(panel.newPassword()->secureField(), kNewPassword);
                typeWipedPasswordInto(panel.confirmPassword()->secureField(), kNewPassword);
                flow.orderOutPasswordPanel();
                return wipedPairFields(panel.newPassword()) + wipedPairFields(panel.confirmPassword());
            }}),
    [](const ::testing::TestParamInfo<PasswordPanelRow>& row) { return std::string(row.param.name); });

} // namespace
