#include "editors/TSNMoveRecordsWindowController.h"

#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kMoveWindowWidth = 320;
constexpr int kMoveWindowHeight = 380;

} // namespace

TSNMoveRecordsWindowController::TSNMoveRecordsWindowController(
    const QString& list, QWidget* parent, TessarinDataBaseWrapper* facade)
    : QDialog(parent)
    , m_facade(facade ? *facade : TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper())
    , m_types(m_facade.types())
    , m_categories(m_facade.categoriesForEditing(true))
    , m_source(list)
{
    setObjectName(QStringLiteral("TSNMoveRecordsWindowController"));
    resize(kMoveWindowWidth, kMoveWindowHeight);

    m_tableView = new QListWidget(this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setAutoDefault(false);
    m_moveButton = new QPushButton(tr("Move"), this);
    m_moveButton->setObjectName(QStringLiteral("moveButton"));
    m_moveButton->setDefault(true);
    // Nothing is chosen yet: Move waits for a row.
    m_moveButton->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_moveButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 12);
    layout->addWidget(m_tableView, 1);
    layout->addLayout(buttons);

    connect(m_tableView, &QListWidget::itemSelectionChanged, this, [this] { tableViewSelectionDidChange(); });
    connect(m_tableView, &QListWidget::itemDoubleClicked, this, [this] { move(); });
    connect(m_moveButton, &QPushButton::clicked, this, [this] { move(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    windowDidLoad();
}

void TSNMoveRecordsWindowController::windowDidLoad()
{
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    setWindowTitle(isForTypes() ? tr("Types") : tr("Categories"));
    m_tableView->clear();
    for (int row = 0; row < numberOfRowsInTableView(); ++row) {
        auto* cell = new QListWidgetItem(nameOfRow(row), m_tableView);
        cell->setData(Qt::UserRole, kCellIdentifier);
    }
}

int TSNMoveRecordsWindowController::numberOfRowsInTableView() const
{
    return int(shownList().size());
}

QString TSNMoveRecordsWindowController::nameOfRow(int row) const
{
    const QVariantMap entry = shownList().value(row).toMap();
    if (!isForTypes())
        return entry.value(kItemName).toString();
    // The summary's name may lag behind the stored type; the full dictionary names it as it is.
    QVariantMap type;
    if (m_facade.propertiesForType(entry.value(kItemUID).toString(), &type) == FacadeResult::Success)
        return type.value(kItemName).toString();
    return entry.value(kItemName).toString();
}

void TSNMoveRecordsWindowController::tableViewSelectionDidChange()
{
    m_moveButton->setEnabled(m_tableView->currentRow() >= 0 && !m_tableView->selectedItems().isEmpty());
}

void TSNMoveRecordsWindowController::move()
{
    const int row = m_tableView->selectedItems().isEmpty() ? -1 : m_tableView->currentRow();
    if (row < 0 || row >= numberOfRowsInTableView())
        return;
    const QString uid = shownList().at(row).toMap().value(kItemUID).toString();
    // The handler is used at most once: the window is done after Move.
    ChangeHandler handler = std::exchange(m_changeTypeOrCategory, nullptr);
    accept();
    if (handler)
        handler(uid, m_source);
}

void TSNMoveRecordsWindowController::cancel()
{
    m_changeTypeOrCategory = nullptr;
    reject();
}
