#include "lock/MasterPasswordRule.h"
#include "platform/AlertPresenter.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>

namespace {

QString trRule(const char* text)
{
    return QCoreApplication::translate("MasterPasswordRule", text);
}

} // namespace

namespace MasterPasswordRule {

bool isAcceptable(const QString& password)
{
    if (password.size() < 2)
        return false;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, password);
    const qsizetype firstEnd = characters.toNextBoundary();
    if (firstEnd <= 0)
        return false;
    const QStringView first = QStringView(password).first(firstEnd);
    qsizetype start = firstEnd;
    for (qsizetype end = characters.toNextBoundary(); end != -1; end = characters.toNextBoundary()) {
        if (QStringView(password).sliced(start, end - start) != first)
            return true;
        start = end;
    }
    return false;
}

QString refusalMessage()
{
    return trRule("Password must be atleast 2 characters and have atleast 2 unique characters.");
}

QString mismatchMessage()
{
    return trRule("Your new password doesn't match the confirm password.");
}

QString oldPasswordIncorrectMessage()
{
    return trRule("Your old password is incorrect.");
}

QString samePasswordMessage()
{
    return trRule("The new password and old password are the same. If you wish to change it,please enter something "
                  "different for the new password.");
}

QString notStoredMessage()
{
    return trRule("The new password could not be saved. Your database keeps its current password.");
}

QString alertTitle()
{
    return kProductAlertTitle;
}

} // namespace MasterPasswordRule
