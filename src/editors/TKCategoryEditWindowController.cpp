#include "editors/TKCategoryEditWindowController.h"

#include "editors/TKCategoryTableView.h"
#include "editors/TextChecks.h"
#include "editors/TypeFieldsPanel.h"
#include "facade/ShellHooks.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "facade/UserPreferenceKeys.h"
#include "model/TKIndexSet.h"
#include "platform/AlertPresenter.h"
#include "platform/NotificationCenter.h"
#include "widgets/ModalSession.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

// The rows as the table shows them; the controller is their source.
class CategoryEditRowsModel : public QAbstractTableModel {
public:
    explicit CategoryEditRowsModel(TKCategoryEditWindowController& source)
        : QAbstractTableModel(&source)
        , m_source(source)
    {
    }

    void setHeading(const QString& heading)
    {
        m_heading = heading;
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, 0);
    }
    void reload(const std::function<void()>& readRows)
    {
        beginResetModel();
        readRows();
        endResetModel();
    }
    void textsChanged()
    {
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DisplayRole});
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_source.numberOfRowsInTableView();
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole)
            return m_source.objectValueForRow(index.row());
        if (role == Qt::EditRole)
            return m_source.nameOfRow(index.row());
        return QVariant();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return m_heading;
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    // Whether a row may really be edited is the table's question to the controller.
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
    }

private:
    TKCategoryEditWindowController& m_source;
    QString m_heading;
};

namespace {

constexpr int kWindowWidth = 340;
constexpr int kWindowHeight = 380;
constexpr int kSmallButtonWidth = 32;

const QString kTitle = kProductAlertTitle;
const QString kTagsInDataMessage =
    QStringLiteral("Due to security reasons, Tessarin Dadi does not support tags and scripts in data.");
const QString kDeleteCategoryMessage = QStringLiteral("Deleting a category will cause all entries with that category "
                                                      "to be moved to the Unfiled category.\n\nAre you sure you want "
                                                      "to do this?");
const QString kDeleteTypeMessage = QStringLiteral("Deleting a type will cause all entries with that type to be moved "
                                                  "to the Unfiled type.\n\nAre you sure you want to do this?");
// Deleting a user removes its records for good, so it is asked, with the safe answer first.
const QString kDeleteUserMessage = QStringLiteral("Deleting the user \"%1\" also deletes the user's database and all "
                                                  "of its backups. This cannot be undone.\n\nAre you sure you want "
                                                  "to do this?");

// Event log entries.
const QString kAddCategoryEvent = QStringLiteral("Add Category");
const QString kEditCategoryEvent = QStringLiteral("Edit Category");
const QString kDeleteCategoryEvent = QStringLiteral("Delete Category");
const QString kAddTypeEvent = QStringLiteral("Add Type");
const QString kEditTypeEvent = QStringLiteral("Edit Type");
const QString kDeleteTypeEvent = QStringLiteral("Delete Type");

void showAlert(const QString& title, const QString& message)
{
    TKRunAlertPanel(title, message, QObject::tr("OK"));
}

} // namespace

TKCategoryEditWindowController& TKCategoryEditWindowController::sharedCategoryEditController()
{
    static TKCategoryEditWindowController* const shared = new TKCategoryEditWindowController;
    return *shared;
}

TKCategoryEditWindowController::TKCategoryEditWindowController(TessarinDataBaseWrapper* facade, QWidget* parent)
    : QDialog(parent)
    , m_facade(facade)
{
    setObjectName(QStringLiteral("TKCategoryEditWindowController"));
    resize(kWindowWidth, kWindowHeight);

    m_model = new CategoryEditRowsModel(*this);
    m_tableView = new TKCategoryTableView(this);
    m_tableView->setObjectName(QStringLiteral("mCategoryTableView"));
    m_tableView->setModel(m_model);
    m_tableView->setShouldEditRow([this](int row) { return shouldEditRow(row); });

    m_addButton = new QPushButton(QStringLiteral("+"), this);
    m_addButton->setObjectName(QStringLiteral("addButton"));
    m_addButton->setToolTip(tr("Add"));
    m_deleteButton = new QPushButton(QStringLiteral("\u2212"), this);
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    m_deleteButton->setToolTip(tr("Delete"));
    for (QPushButton* small : {m_addButton, m_deleteButton})
        small->setFixedWidth(kSmallButtonWidth);
    m_editButton = new QPushButton(tr("Edit"), this);
    m_editButton->setObjectName(QStringLiteral("mEditButton"));
    m_doneButton = new QPushButton(tr("Done"), this);
    m_doneButton->setObjectName(QStringLiteral("doneButton"));
    // Return on a chosen row belongs to the table: it starts an in-place edit. Elsewhere it is Done.
    for (QPushButton* button : {m_addButton, m_deleteButton, m_editButton, m_doneButton})
        button->setAutoDefault(false);
    m_doneButton->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_deleteButton);
    buttons->addSpacing(8);
    buttons->addWidget(m_editButton);
    buttons->addStretch();
    buttons->addWidget(m_doneButton);
    // User names are checked as e-mail addresses: the list says so before anything is typed.
    m_usersNote = new QLabel(tr("Each user is named by an e-mail address. Add a user, then type the address over "
                                "the example name."),
        this);
    m_usersNote->setObjectName(QStringLiteral("usersNoteLabel"));
    m_usersNote->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 12);
    layout->addWidget(m_usersNote);
    layout->addWidget(m_tableView, 1);
    layout->addLayout(buttons);

    connect(m_addButton, &QPushButton::clicked, this, [this] { addNewEntry(); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { deleteSelectedEntry(); });
    connect(m_editButton, &QPushButton::clicked, this, [this] { editTypeDoubleAction(); });
    connect(m_doneButton, &QPushButton::clicked, this, [this] { done(); });
    connect(m_tableView, &QAbstractItemView::doubleClicked, this, [this] { editTypeDoubleAction(); });
    connect(m_tableView, &TKCategoryTableView::editCommitted, this,
        [this](const QString& text, int row) { setObjectValueForRow(text, row); });
    connect(m_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_restoringSelection)
            tableViewSelectionDidChange();
        validateDeleteButton();
    });
    m_endEditingObserver = NotificationCenter::defaultCenter().observe(
        TKCategoryTableView::kCategoryTableDidEndEditing, this, [this](const QVariant&) { tableViewDidEndEditing(); });

    chooseListForSender(tr("Edit Categories"), kEditCategoriesTag);
}

TKCategoryEditWindowController::~TKCategoryEditWindowController()
{
    // The children go after this part of the object: what they signal while they go must not reach it.
    QObject::disconnect(m_endEditingObserver);
    m_tableView->selectionModel()->disconnect(this);
    m_tableView->disconnect(this);
    // The table and its rows ask this object while they go.
    delete m_tableView;
    delete m_model;
}

TessarinDataBaseWrapper& TKCategoryEditWindowController::facade() const
{
    return m_facade != nullptr ? *m_facade : TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
}

// --- Opening and closing ---

void TKCategoryEditWindowController::chooseListForSender(const QString& senderTitle, int senderTag)
{
    QString heading;
    QString title;
    if (senderTitle == tr("Edit Categories") || senderTag == kEditCategoriesTag) {
        m_tableViewType = kCategoriesList;
        heading = tr("Categories");
        title = tr("Edit Categories");
    } else if (senderTitle == tr("Edit Types") || senderTag == kEditTypesTag) {
        m_tableViewType = kTypesList;
        heading = tr("Types");
        title = tr("Edit Types");
    } else if (senderTitle == tr("Edit Users") || senderTag == kEditUsersTag) {
        m_tableViewType = kUsersList;
        heading = tr("Users");
        title = tr("Edit Users");
    } else {
        return;
    }
    m_editButton->setVisible(m_tableViewType == kTypesList);
    m_usersNote->setVisible(m_tableViewType == kUsersList);
    m_model->setHeading(heading);
    setWindowTitle(title);
}

void TKCategoryEditWindowController::displayCategoryEditWindow(const QString& senderTitle, int senderTag)
{
    chooseListForSender(senderTitle, senderTag);
    m_editingRow = -1;
    reloadData();
    ModalSession::run(*this);
    reloadData();
}

void TKCategoryEditWindowController::done()
{
    accept();
}

// --- Rows ---

QList<TKCategoryEditWindowController::Row> TKCategoryEditWindowController::readRows() const
{
    TessarinDataBaseWrapper& store = facade();
    QList<Row> rows;
    if (m_tableViewType == kUsersList) {
        // Every user, the current one included, in the order the lock panel lists them.
        for (const QString& name : store.getUsers())
            rows.append(Row{QString(), name, 0});
        return rows;
    }
    const bool categories = m_tableViewType == kCategoriesList;
    const QVariantList entries = categories ? store.categoriesForEditing(true) : store.typesForEditing(true);
    for (const QVariant& value : entries) {
        const QVariantMap entry = value.toMap();
        const QString uid = entry.value(kItemUID).toString();
        rows.append(Row{uid, entry.value(kItemName).toString(),
            categories ? numberOfItemsInCategory(uid, QString()) : numberOfItemsInCategory(QString(), uid)});
    }
    return rows;
}

void TKCategoryEditWindowController::reloadData()
{
    const int selected = m_tableView->selectedRow();
    m_model->reload([this] { m_rows = readRows(); });
    // A reload keeps the selected row, as long as there is one.
    m_restoringSelection = true;
    m_tableView->selectRow(selected < m_rows.size() ? selected : -1);
    m_restoringSelection = false;
    validateDeleteButton();
}

bool TKCategoryEditWindowController::isCurrentUserRow(int row) const
{
    return m_tableViewType == kUsersList && row >= 0 && row < m_rows.size()
        && m_rows.at(row).name == facade().getCurrentUser();
}

void TKCategoryEditWindowController::validateDeleteButton()
{
    // The open user cannot be deleted; the button says so before it is pressed.
    m_deleteButton->setEnabled(!isCurrentUserRow(m_tableView->selectedRow()));
}

int TKCategoryEditWindowController::numberOfRowsInTableView() const
{
    return int(m_rows.size());
}

QString TKCategoryEditWindowController::nameOfRow(int row) const
{
    return m_rows.value(row).name;
}

QString TKCategoryEditWindowController::objectValueForRow(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return QString();
    const Row& shown = m_rows.at(row);
    if (isCurrentUserRow(row))
        return tr("%1 (current user)").arg(shown.name);
    if (m_tableViewType == kUsersList || shown.count < 1 || row == m_editingRow)
        return shown.name;
    return QStringLiteral("%1 (%2)").arg(shown.name).arg(shown.count);
}

int TKCategoryEditWindowController::numberOfItemsInCategory(const QString& categoryUID, const QString& typeUID) const
{
    TKIndexSet items;
    if (facade().itemsOfCategory(categoryUID, typeUID, QString(), &items) != FacadeResult::Success)
        return 0;
    return items.count();
}

bool TKCategoryEditWindowController::checkForString(const QString& text)
{
    return TextChecks::checkForString(text);
}

bool TKCategoryEditWindowController::shouldEditRow(int row)
{
    if (m_tableViewType == kTypesList)
        return false;
    // Only users made here are renamed here; the open user and those of the first run or a device keep their names.
    if (m_tableViewType == kUsersList)
        return facade().getUsersForEditing().contains(nameOfRow(row));
    if (m_tableViewType == kCategoriesList) {
        m_editingRow = row;
        m_model->textsChanged();
    }
    return true;
}

void TKCategoryEditWindowController::tableViewSelectionDidChange()
{
    m_editingRow = -1;
    m_model->textsChanged();
}

void TKCategoryEditWindowController::selectRowNamed(const QString& name)
{
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).name == name) {
            m_tableView->selectRow(row);
            return;
        }
    }
}

void TKCategoryEditWindowController::editRowAgain(int row)
{
    m_tableView->selectRow(row);
    m_tableView->editRow(row);
}

// --- Adding ---

void TKCategoryEditWindowController::addNewEntry()
{
    switch (m_tableViewType) {
    case kCategoriesList:
        addNewCategory();
        break;
    case kTypesList:
        addNewType();
        break;
    case kUsersList:
        addNewUser();
        break;
    default:
        break;
    }
}

void TKCategoryEditWindowController::addNewCategory()
{
    m_tableView->selectRow(-1);
    QString name;
    FacadeResult result = FacadeResult::AlreadyExists;
    // Ends: only so many categories can bear a taken name.
    for (int n = 1; result == FacadeResult::AlreadyExists; ++n) {
        name = tr("New Category") + QString::number(n);
        QString uid;
        result = facade().addCategory(name, &uid);
    }
    reloadData();
    if (result != FacadeResult::Success) {
        showAlert(kTitle, tr("Could not add item."));
        return;
    }
    ShellHooks::addLogEvent(kAddCategoryEvent, name);
    selectRowNamed(name);
    m_tableView->editRow(m_tableView->selectedRow());
}

void TKCategoryEditWindowController::addNewType()
{
    const std::optional<QVariantMap> type = runFieldsPanel(std::nullopt);
    if (!type)
        return;
    QString uid;
    if (facade().addType(*type, &uid) != FacadeResult::Success) {
        showAlert(kTitle, tr("Could not add item."));
        return;
    }
    showStoredType(kAddTypeEvent, type->value(kItemName).toString());
}

void TKCategoryEditWindowController::addNewUser()
{
    m_tableView->selectRow(-1);
    TessarinDataBaseWrapper& store = facade();
    const QStringList users = store.getUsers();
    // Letter case is ignored: the facade would take a device user named so in another case for this new one.
    int n = 1;
    while (users.contains(kNewUserNameFormat.arg(n), Qt::CaseInsensitive))
        ++n;
    const QString name = kNewUserNameFormat.arg(n);
    if (store.addiPhoneUser(name, kManualUserID) == TessarinDataBaseWrapper::DeviceUserResult::Refused) {
        showAlert(kTitle, tr("Could not add item."));
        return;
    }
    reloadData();
    selectRowNamed(name);
    m_tableView->editRow(m_tableView->selectedRow());
}

// --- Renaming in place ---

void TKCategoryEditWindowController::setObjectValueForRow(const QString& text, int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    if (m_tableViewType == kCategoriesList)
        renameCategory(text, row);
    else if (m_tableViewType == kUsersList)
        renameUser(text, row);
}

void TKCategoryEditWindowController::renameCategory(const QString& text, int row)
{
    if (text.isEmpty())
        return;
    if (!checkForString(text)) {
        showAlert(tr("Error!"), kTagsInDataMessage);
        return;
    }
    const Row renamed = m_rows.at(row);
    // A name another category bears is refused without a word: the row bearing it is selected below.
    if (facade().replaceCategory(text, renamed.uid) == FacadeResult::Success && text != renamed.name)
        ShellHooks::addLogEvent(kEditCategoryEvent, text);
    reloadData();
    selectRowNamed(text);
}

void TKCategoryEditWindowController::renameUser(const QString& text, int row)
{
    const QString oldName = m_rows.at(row).name;
    if (text == oldName)
        return;
    if (text.isEmpty()) {
        showAlert(tr("Missing: Email"), tr("Please enter your email."));
        editRowAgain(row);
        return;
    }
    if (!TessarinDataBaseWrapper::checkForEmailValidity(text)) {
        showAlert(tr("Error: Email"), tr("Please enter valid email."));
        editRowAgain(row);
        return;
    }
    const FacadeResult result = facade().replaceUser(oldName, text);
    if (result == FacadeResult::AlreadyExists) {
        showAlert(kTitle, tr("User name already exists"));
        return;
    }
    if (result == FacadeResult::NoSuchUser) {
        showAlert(kTitle, tr("Invalid user name"));
        return;
    }
    reloadData();
    selectRowNamed(text);
}

// --- Deleting ---

bool TKCategoryEditWindowController::deletionConfirmed(const QString& name) const
{
    switch (m_tableViewType) {
    case kCategoriesList:
        return TKRunAlertPanel(kTitle, kDeleteCategoryMessage, tr("Yes"), tr("No")) == kAlertDefaultReturn;
    case kTypesList:
        return TKRunAlertPanel(kTitle, kDeleteTypeMessage, tr("Yes"), tr("No")) == kAlertDefaultReturn;
    case kUsersList:
        return TKRunAlertPanel(kTitle, kDeleteUserMessage.arg(name), tr("No"), tr("Yes")) == kAlertAlternateReturn;
    default:
        return false;
    }
}

void TKCategoryEditWindowController::deleteSelectedEntry()
{
    const int row = m_tableView->selectedRow();
    if (row < 0 || row >= m_rows.size() || isCurrentUserRow(row))
        return;
    if (deletionConfirmed(m_rows.at(row).name))
        deleteSelectedEntryWithoutAsking();
}

void TKCategoryEditWindowController::deleteSelectedEntryWithoutAsking()
{
    const int row = m_tableView->selectedRow();
    if (row < 0 || row >= m_rows.size())
        return;
    const Row deleted = m_rows.at(row);
    const int selectedAfter = row == m_rows.size() - 1 ? row - 1 : row;

    TessarinDataBaseWrapper& store = facade();
    if (m_tableViewType == kCategoriesList) {
        if (store.removeCategory(deleted.uid) == FacadeResult::Success)
            ShellHooks::addLogEvent(kDeleteCategoryEvent, deleted.name);
    } else if (m_tableViewType == kTypesList) {
        if (store.removeTypeFromID(deleted.uid) == FacadeResult::Success)
            ShellHooks::addLogEvent(kDeleteTypeEvent, deleted.name);
    } else {
        (void)store.deleteUser(deleted.name);
    }
    // A refused deletion is not reported: the list shows what the facade holds.
    m_tableView->selectRow(-1);
    reloadData();
    m_tableView->selectRow(selectedAfter < m_rows.size() ? selectedAfter : -1);
}

// --- Types through the customize-fields panel ---

void TKCategoryEditWindowController::editTypeDoubleAction()
{
    const int row = m_tableView->selectedRow();
    if (m_tableViewType != kTypesList || row < 0 || row >= m_rows.size())
        return;
    const QString uid = m_rows.at(row).uid;
    QVariantMap stored;
    if (facade().propertiesForType(uid, &stored) != FacadeResult::Success)
        return;
    const std::optional<QVariantMap> type = runFieldsPanel(stored);
    if (!type)
        return;
    if (facade().replaceType(*type, uid) != FacadeResult::Success) {
        showAlert(kTitle, tr("Could not replace item."));
        return;
    }
    showStoredType(kEditTypeEvent, type->value(kItemName).toString());
}

std::optional<QVariantMap> TKCategoryEditWindowController::runFieldsPanel(const std::optional<QVariantMap>& type)
{
    if (m_fieldsPanel == nullptr)
        return std::nullopt;
    m_fieldsPanel->setCustomizing(false);
    m_fieldsPanel->setShouldHideControls(false);
    TypeFieldsPanel::Answer answer = m_fieldsPanel->runCustomSettingsPanelForWindow(this, type);
    if (answer.outcome != TypeFieldsPanel::Answer::Outcome::Built)
        return std::nullopt;
    return std::move(answer.type);
}

void TKCategoryEditWindowController::showStoredType(const QString& event, const QString& name)
{
    ShellHooks::addLogEvent(event, name);
    reloadData();
    selectRowNamed(name);
}
