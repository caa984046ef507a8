// Browser filling of the record in the details view: the script is built from the shipped templates and handed to
// the runner, which opens the record's address on a thread of its own.
#include "app/TKController.h"

#include "app/BrowserFill.h"
#include "editors/TSNRecordDetailsViewController.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "platform/ScriptRunner.h"
#include "widgets/Bundle.h"
#include "widgets/STToast.h"
#include "widgets/Workspace.h"

#include <QFile>

namespace {

constexpr qint64 kTemplateSizeLimit = 64 * 1024;

// A shipped template as text; empty when missing.
QString templateText(const QString& name)
{
    QFile file(Bundle::pathForResource(name, QStringLiteral("txt")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(kTemplateSizeLimit));
}

} // namespace

void TKController::webLogin()
{
    noteStep(QStringLiteral("webLogin"));
    if (m_recordDetailsView == nullptr)
        return;
    FacadeResult result = FacadeResult::Success;
    const bool autoFill = facade().autoFillWithReturnCode(&result);
    const bool autoSubmit = facade().autoSubmitWithReturnCode(&result);
    const BrowserFill::Templates templates{templateText(QStringLiteral("autologin_javascript")),
        templateText(QStringLiteral("safari_applescript")), templateText(QStringLiteral("chrome_applescript"))};
    const BrowserFill::FilledScript script = BrowserFill::fillScript(m_recordDetailsView->recordDictionary(), autoFill,
        autoSubmit, ScriptRunner::defaultBrowserDesktopName(), templates);

    ScriptRunner runner([](const QUrl& url) { return Workspace::sharedWorkspace().openURL(url); },
        [](const QString& message) { STToast::show(message); });
    runner.start(script.source, QUrl(script.address));
}
