// The AutoFill command of the record in the details view: the address opens in the browser on the runner's thread,
// one request at a time, and only web addresses open.
#include "ControllerFixture.h"

#include "editors/TSNRecordDetailsViewController.h"
#include "platform/ScriptRunner.h"
#include "support/FakeWorkspace.h"
#include "widgets/STToast.h"

#include <QLabel>

#include <thread>

namespace {

class WebLoginTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        useFixtureData();
        RecordingController& made = makeAwakeController();
        controller = &made;
    }

    void fillFrom(const QString& address)
    {
        controller->recordDetailsView()->setRecordDictionaryProperty({{QStringLiteral("Field 2"), QStringLiteral("me")},
            {QStringLiteral("Field 3"), QStringLiteral("pa\"ss")}, {QStringLiteral("Field 4"), address}});
        controller->webLogin();
        while (ScriptRunner::scriptingInProgress())
            std::this_thread::yield();
    }

    RecordingController* controller = nullptr;
    FakeWorkspace workspace;
};

TEST_F(WebLoginTest, WebAddressOpensInTheBrowser)
{
    ASSERT_NE(controller->recordDetailsView(), nullptr);
    fillFrom(QStringLiteral("www.example.org/login"));
    EXPECT_EQ(workspace.opened, QList<QUrl>{QUrl(QStringLiteral("http://www.example.org/login"))});
}

TEST_F(WebLoginTest, OtherAddressesOpenNothing)
{
    for (const QString& address : {QStringLiteral("file:///etc/passwd"), QStringLiteral("javascript:x"), QString(),
             QStringLiteral("example.org")})
        fillFrom(address);
    EXPECT_TRUE(workspace.opened.isEmpty());
}

} // namespace
