#include "lock/SharedFontPanel.h"

#include <QCoreApplication>
#include <QFontDialog>
#include <QGroupBox>
#include <QPointer>

namespace SharedFontPanel {

namespace {

QPointer<QFontDialog> g_panel;
QMetaObject::Connection g_target;

} // namespace

QFontDialog& panel()
{
    if (!g_panel) {
        g_panel = new QFontDialog;
        g_panel->setObjectName(QStringLiteral("sharedFontPanel"));
        g_panel->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
        g_panel->setModal(false);
        g_panel->setWindowTitle(QCoreApplication::translate("SharedFontPanel", "Fonts"));
        // Underline and strike-out are no part of an application font.
        const QString effects = QCoreApplication::translate("QFontDialog", "Effects");
        for (QGroupBox* group : g_panel->findChildren<QGroupBox*>())
            if (group->title() == effects)
                group->hide();
    }
    return *g_panel;
}

bool exists()
{
    return !g_panel.isNull();
}

void show(const QFont& font, const QObject* context, std::function<void(const QFont&)> target)
{
    QFontDialog& dialog = panel();
    QObject::disconnect(g_target);
    dialog.setCurrentFont(font);
    g_target = QObject::connect(&dialog, &QFontDialog::currentFontChanged, context,
        [target = std::move(target)](const QFont& picked) { target(picked); });
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
}

void hide()
{
    if (g_panel)
        g_panel->hide();
}

bool isVisible()
{
    return g_panel && g_panel->isVisible();
}

} // namespace SharedFontPanel
