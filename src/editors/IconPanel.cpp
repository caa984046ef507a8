#include "editors/IconPanel.h"

#include "facade/TessarinDataBaseWrapper.h"
#include "platform/AlertPresenter.h"
#include "platform/SafePath.h"
#include "widgets/FileChooser.h"
#include "widgets/ModalSession.h"
#include "widgets/Workspace.h"

#include <QDir>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPushButton>
#include <QStandardPaths>
#include <QThread>
#include <QVBoxLayout>

namespace {

// The first row of custom icons: the standard ones fill rows 0 to 40.
constexpr int kFirstCustomRow = DetailsRowGeometry::kMaxIcons / DetailsRowGeometry::kIconColumns;

QStringList readableImageTypes()
{
    QStringList types;
    for (const QByteArray& type : QImageReader::supportedMimeTypes())
        types.append(QString::fromLatin1(type));
    return types;
}

} // namespace

IconPanel::IconPanel(QWidget* parent, TessarinDataBaseWrapper* facade, IconSource* source)
    : QDialog(parent)
    , m_facade(facade)
{
    setObjectName(QStringLiteral("iconPanel"));
    setWindowTitle(tr("Choose Icon"));
    setWindowModality(Qt::WindowModal);
    m_matrix = new TKImageMatrix(source, this);
    m_matrix->setDelegate(this);
    m_matrix->setMinimumHeight(8 * DetailsRowGeometry::kIconCellSide);

    m_addButton = new QPushButton(tr("Add Icons…"), this);
    m_addButton->setObjectName(QStringLiteral("addIconsButton"));
    m_deleteButton = new QPushButton(tr("Delete Icon"), this);
    m_deleteButton->setObjectName(QStringLiteral("deleteIconButton"));
    m_deleteButton->setEnabled(false);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_okButton = new QPushButton(tr("OK"), this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setDefault(true);

    auto* iconButtons = new QHBoxLayout;
    iconButtons->addWidget(m_addButton);
    iconButtons->addWidget(m_deleteButton);
    iconButtons->addStretch();
    auto* endButtons = new QHBoxLayout;
    endButtons->addStretch();
    endButtons->addWidget(m_cancelButton);
    endButtons->addWidget(m_okButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_matrix, 1, Qt::AlignHCenter);
    layout->addLayout(iconButtons);
    layout->addLayout(endButtons);

    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_addButton, &QPushButton::clicked, this, &IconPanel::addCustomIcons);
    connect(m_deleteButton, &QPushButton::clicked, this, &IconPanel::deleteCustomIcon);
}

std::optional<NamedIcon> IconPanel::runForIcon(int currentNumber)
{
    m_deleteButton->setEnabled(false);
    m_matrix->reloadMatrixData();
    m_matrix->setSelectedImage(currentNumber);
    if (ModalSession::run(*this) != ModalSession::kModalResponseStop)
        return std::nullopt;
    return m_matrix->selectedIcon();
}

void IconPanel::addCustomIcons()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QStringList paths = FileChooser::shared().chooseFiles(this, tr("Add Icons"), pictures, readableImageTypes());
    if (paths.isEmpty())
        return;
    // Reading and scaling pictures takes a while; each new icon is announced and reaches the picker on its own.
    TessarinDataBaseWrapper* facade = &this->facade();
    QThread* worker = QThread::create([facade, paths] { facade->addCustomIconsFromImages(paths); });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void IconPanel::deleteCustomIcon()
{
    const std::optional<NamedIcon> icon = m_matrix->selectedIcon();
    const std::optional<TKImageMatrix::GridCell> cell = m_matrix->selectedCell();
    if (!icon || !cell || cell->row < kFirstCustomRow)
        return;
    if (TKRunAlertPanel(tr("Tessarin Dadi"), kDeleteIconMessage, tr("Yes"), tr("No")) != kAlertDefaultReturn)
        return;
    // The file's name comes from the folder's listing: it must stay one plain name inside the folder.
    const QString number = icon->name.mid(4);
    const QString folder = facade().iconsFolder();
    const QString file = QStringLiteral("%1.png").arg(number);
    if (folder.isEmpty() || !SafePath::isSafeName(number) || !SafePath::isSafeName(file))
        return;
    const QString path = QDir(folder).filePath(file);
    if (!SafePath::isStrictlyInside(path, folder))
        return;
    Workspace::sharedWorkspace().revealFile(path);
    reject();
    Q_EMIT quitRequested();
}

void IconPanel::iconSelectedAtRow(int row, int column)
{
    (void)column;
    m_deleteButton->setEnabled(row >= kFirstCustomRow);
}

TessarinDataBaseWrapper& IconPanel::facade() const
{
    return m_facade ? *m_facade : TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
}
