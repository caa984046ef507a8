#include "cloud/CloudAnswerSink.h"

#include "cloud/TSNServerCommunicator.h"
#include "facade/HookSlot.h"

namespace {

HookSlot<CloudAnswerSink>& cloudAnswerSinkSlot()
{
    static HookSlot<CloudAnswerSink> slot;
    return slot;
}

HookSlot<CloudNotices>& cloudNoticesSlot()
{
    static HookSlot<CloudNotices> slot;
    return slot;
}

HookSlot<SecondFactorPrompt>& secondFactorPromptSlot()
{
    static HookSlot<SecondFactorPrompt> slot;
    return slot;
}

} // namespace

QString CloudError::messageForPerson() const
{
    if (!isCertificateRefusal())
        return TSNServerCommunicator::kFailureMessage;
    // A certificate that does not check out is what an interception looks like: the person hears why, and that
    // nothing went to the service.
    return QStringLiteral("The cloud service's certificate was refused (%1). The connection may be intercepted, so "
                          "nothing was sent. Check this computer's date and time and the network you are on, then "
                          "try again.")
        .arg(certificateProblems.join(QStringLiteral("; ")));
}

QByteArray CloudError::logText() const
{
    QByteArray text = "network error " + QByteArray::number(code);
    if (isCertificateRefusal())
        text += ", certificate refused: " + certificateProblems.join(QStringLiteral("; ")).toUtf8();
    return text;
}

CloudAnswerSink* CloudAnswerSink::shared()
{
    return cloudAnswerSinkSlot().get();
}

CloudAnswerSink* CloudAnswerSink::installShared(CloudAnswerSink* sink)
{
    return cloudAnswerSinkSlot().install(sink);
}

void CloudAnswerSink::uninstallShared(CloudAnswerSink* sink)
{
    cloudAnswerSinkSlot().uninstall(sink);
}

CloudNotices* CloudNotices::installed()
{
    return cloudNoticesSlot().get();
}

CloudNotices* CloudNotices::install(CloudNotices* notices)
{
    return cloudNoticesSlot().install(notices);
}

SecondFactorPrompt* SecondFactorPrompt::installed()
{
    return secondFactorPromptSlot().get();
}

SecondFactorPrompt* SecondFactorPrompt::install(SecondFactorPrompt* prompt)
{
    return secondFactorPromptSlot().install(prompt);
}
