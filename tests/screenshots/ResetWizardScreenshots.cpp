#include "ScreenshotRegistry.h"

#include "app/TKResetDatabaseWindowController.h"
#include "facade/TessarinDataBaseWrapper.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace {

// The wizard at a step. Nothing is reset: the result step is filled in as after archiving all users.
QImage resetWizardStep(int index)
{
    TKResetDatabaseWindowController wizard(TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper());
    wizard.configureUI();
    wizard.chooseArchiveOrErase(TKResetDatabaseWindowController::kEraseRow);
    if (index > 0) {
        wizard.mResetSuccessfullLabel->setText(QStringLiteral("You successfully archived the data for all users."));
        wizard.mCancelButton->setText(QStringLiteral("Finish"));
        wizard.mNextButton->setEnabled(false);
    }
    wizard.selectStep(index);
    wizard.show();
    QApplication::processEvents();
    const QImage image = wizard.grab().toImage();
    wizard.hide();
    return image;
}

} // namespace

void registerResetWizardScreenshots(ScreenshotList& list)
{
    list.push_back({"reset-wizard", "1-options", [] { return resetWizardStep(0); }});
    list.push_back({"reset-wizard", "2-result", [] { return resetWizardStep(1); }});
    list.push_back({"reset-wizard", "3-done", [] { return resetWizardStep(2); }});
}
