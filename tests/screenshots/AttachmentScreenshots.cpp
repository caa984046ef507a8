#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"

#include "app/TKController.h"
#include "editors/TSNAttachmentsCellView.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>

#include <memory>
#include <optional>

namespace {

QImage attachmentRow(const std::optional<QVariantMap>& attachment)
{
    QWidget window;
    TSNAttachmentsCellView row(&window);
    row.resize(520, TSNAttachmentsCellView::kRowHeight);
    row.setAttachmentDictionary(attachment);
    window.resize(row.size());
    return grabShown(window);
}

void writeText(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text.toUtf8());
}

// Two desktop applications for plain text in the home, the first the default; the machine's own applications are
// kept out of the picture while it is drawn.
QImage openWithMenu()
{
    const QString home = Paths::homeFolder();
    const QString systemData = home + QStringLiteral("/screenshot-system/share");
    QDir().mkpath(systemData);
    QFile::link(QStringLiteral("/usr/share/mime"), systemData + QStringLiteral("/mime"));
    const QByteArray savedDataDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_DIRS", QFile::encodeName(systemData));
    for (const auto& [id, name] : {std::pair{"text-editor", "Text Editor"}, std::pair{"document-viewer", "Viewer"}}) {
        writeText(Paths::dataHome() + QStringLiteral("/applications/%1.desktop").arg(QLatin1String(id)),
            QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2 %f\nMimeType=text/plain;\n")
                .arg(QLatin1String(name), QLatin1String(id)));
    }
    writeText(Paths::configHome() + QStringLiteral("/mimeapps.list"),
        QStringLiteral("[Default Applications]\ntext/plain=text-editor.desktop\n"));
    const QString file = home + QStringLiteral("/Meeting notes.txt");
    writeText(file, QStringLiteral("notes"));

    TKController::Services services;
    services.leaveProcess = [](int) {};
    TKController controller(services);
    const std::unique_ptr<QMenu> menu(controller.attachmentMenuForFile(file));
    QMenu* openWith = menu->actions().first()->menu();
    menu->popup(QPoint(0, 0));
    settleEvents(100);
    menu->setActiveAction(menu->actions().first());
    openWith->popup(QPoint(menu->width(), 0));
    settleEvents(100);
    const QImage main = menu->grab().toImage();
    const QImage sub = openWith->grab().toImage();
    openWith->hide();
    menu->hide();

    if (savedDataDirs.isEmpty())
        qunsetenv("XDG_DATA_DIRS");
    else
        qputenv("XDG_DATA_DIRS", savedDataDirs);

    QImage image(
        main.width() + sub.width(), std::max(main.height(), sub.height()), QImage::Format_ARGB32_Premultiplied);
    image.fill(menu->palette().window().color());
    QPainter painter(&image);
    painter.drawImage(0, 0, main);
    painter.drawImage(main.width(), 0, sub);
    return image;
}

} // namespace

void registerAttachmentRowScreenshots(ScreenshotList& list)
{
    list.push_back({"attachment-row", "none", [] { return attachmentRow(std::nullopt); }});
    list.push_back({"attachment-row", "stored", [] {
                        return attachmentRow(
                            QVariantMap{{QStringLiteral("AttacmentName"), QStringLiteral("policy.pdf")},
                                {QStringLiteral("AttachmentFileSize"), QStringLiteral("48.213001 kb")}});
                    }});
    list.push_back({"attachment-row", "long-name", [] {
                        return attachmentRow(
                            QVariantMap{{QStringLiteral("AttacmentName"),
                                            QStringLiteral("Home insurance policy for the house by the "
                                                           "lake, renewed in June with the garage.pdf")},
                                {QStringLiteral("AttachmentFileSize"), QStringLiteral("999 bytes")}});
                    }});
    list.push_back({"attachment-row", "file-not-here", [] {
                        return attachmentRow(
                            QVariantMap{{QStringLiteral("AttacmentName"), QStringLiteral("policy.pdf")},
                                {QStringLiteral("Passkey"), QStringLiteral("abcdefghij0123456789")},
                                {QStringLiteral("AttachmentFileMissing"), true}});
                    }});
}

void registerOpenWithMenuScreenshots(ScreenshotList& list)
{
    list.push_back({"open-with-menu", "two-applications", [] { return openWithMenu(); }});
}
