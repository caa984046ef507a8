#include "editors/TSNTypesViewController.h"

#include "editors/AddRowListModel.h"
#include "editors/DetailsRowGeometry.h"
#include "editors/EditorScreenSupport.h"
#include "editors/IconPanel.h"
#include "editors/TSNTypesFieldCellView.h"
#include "editors/TSNTypesHeaderCellView.h"
#include "editors/TSNTypesTableView.h"
#include "facade/IconRegistry.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "facade/TypeCategoryKeys.h"
#include "platform/SystemDefaults.h"
#include "widgets/Bundle.h"
#include "widgets/BundleFont.h"
#include "widgets/TSNButton.h"
#include "widgets/TSNUtility.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kTypesRegularFont = QStringLiteral("opensans-regular-webfont");
const QString kLightFont = QStringLiteral("opensans-light-webfont");
const QString kUnfiledName = QStringLiteral("Unfiled");

// The icon of the number, converted once per picture: every search keystroke lists every type. A custom icon written
// again is a new picture with a new key.
QIcon iconForNumber(int number, QHash<qint64, QIcon>& converted)
{
    const std::optional<QImage> image = IconRegistry::image(IconRegistry::iconName(number));
    if (!image)
        return QIcon();
    auto found = converted.constFind(image->cacheKey());
    if (found == converted.constEnd())
        found = converted.insert(image->cacheKey(), QIcon(QPixmap::fromImage(*image)));
    return *found;
}

} // namespace

TSNTypesViewController::TSNTypesViewController(QWidget* parent, TessarinDataBaseWrapper* facade)
    : QWidget(parent)
    , m_facade(facade)
{
    buildScreen();
    configureUI();
    m_typesArray = this->facade().types();
    refreshTypeItemsCount();
    reloadList();
    m_selectedRow = 1;
    tableViewSelectionDidChange(1);
    selectListRow(1);
}

TSNTypesViewController::~TSNTypesViewController() = default;

TessarinDataBaseWrapper& TSNTypesViewController::facade() const
{
    return m_facade != nullptr ? *m_facade : TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
}

// --- The screen ---

void TSNTypesViewController::buildScreen()
{
    auto* left = new QWidget(this);
    const EditorSearchRow searchRow = makeEditorSearchRow(left);
    m_searchField = searchRow.field;
    m_searchCancelButton = searchRow.clearButton;

    m_listModel = new AddRowListModel(
        {tr("Add New Type"), QIcon(QPixmap::fromImage(Bundle::imageNamed(QStringLiteral("1-type-icon.png"))))}, this);
    m_list = new TSNTypesTableView(left);
    m_list->setObjectName(QStringLiteral("typesListTableView"));
    m_list->setModel(m_listModel);
    m_list->setIconSize(QSize(24, 24));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setUniformItemSizes(true);
    m_list->setSpacing(2);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(8, 8, 0, 8);
    leftLayout->addLayout(searchRow.layout);
    leftLayout->addWidget(m_list, 1);
    left->setMinimumWidth(220);
    left->setMaximumWidth(300);

    auto* right = new QWidget(this);
    m_headerBGView = new QWidget(right);
    m_headerBGView->setObjectName(QStringLiteral("headerBGView"));
    m_headerBGView->setAutoFillBackground(true);
    QPalette white = m_headerBGView->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_headerBGView->setPalette(white);
    m_headerTextField = new QLineEdit(m_headerBGView);
    m_headerTextField->setObjectName(QStringLiteral("headerTextField"));
    m_headerTextField->setPlaceholderText(tr("Type Name"));
    auto* headerLayout = new QHBoxLayout(m_headerBGView);
    headerLayout->setContentsMargins(12, 10, 12, 10);
    headerLayout->addWidget(m_headerTextField);

    m_detailTable = new QWidget(right);
    m_detailTable->setObjectName(QStringLiteral("typesDetailTableView"));
    auto* rows = new QVBoxLayout(m_detailTable);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    m_headerCell = new TSNTypesHeaderCellView(m_detailTable);
    rows->addWidget(m_headerCell);
    for (int row = 1; row < kDetailRowCount; ++row) {
        auto* cell = new TSNTypesFieldCellView(m_detailTable);
        cell->maskLabel()->setVisible(row == 1);
        m_fieldCells.append(cell);
        rows->addWidget(cell);
    }
    rows->addStretch(1);
    connect(m_headerCell->iconButton(), &QToolButton::clicked, this, [this] { displayIconSelectionPanel(); });

    m_bottomBar = new EditorButtonBar(right);

    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(8, 8, 8, 8);
    rightLayout->addWidget(m_headerBGView);
    rightLayout->addWidget(m_detailTable, 1);
    rightLayout->addWidget(m_bottomBar);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(left);
    layout->addWidget(right, 1);

    connect(m_searchField, &QLineEdit::textEdited, this, &TSNTypesViewController::searchFieldTextChanged);
    connect(m_searchCancelButton, &QToolButton::clicked, this, &TSNTypesViewController::searchClear);
    connect(saveButton(), &QPushButton::clicked, this, &TSNTypesViewController::saveButtonTapped);
    connect(cancelButton(), &QPushButton::clicked, this, &TSNTypesViewController::cancelButtonTapped);
    connect(deleteButton(), &QPushButton::clicked, this, &TSNTypesViewController::deleteButtonTapped);
    connect(
        m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
            if (!m_selectingRow)
                tableViewSelectionDidChange(current.isValid() ? current.row() : -1);
        });
}

void TSNTypesViewController::configureUI()
{
    if (const std::optional<QFont> font = TSNUtility::fontFromBundle(kTypesRegularFont, 16))
        m_listModel->setFont(*font);
    applyBundleFont(*m_headerTextField, kTypesRegularFont, 16);
    applyBundleFont(*m_searchField, kTypesRegularFont, 13);
    applyBundleFont(*m_headerCell->fieldValueTextField(), kTypesRegularFont, 13);
    applyBundleFont(*m_headerCell->textField(), kLightFont, 11);
    for (TSNTypesFieldCellView* cell : std::as_const(m_fieldCells)) {
        applyBundleFont(*cell->fieldValueTextField(), kTypesRegularFont, 13);
        applyBundleFont(*cell->textField(), kLightFont, 11);
        applyBundleFont(*cell->maskLabel(), kLightFont, 11);
    }
}

TSNButton* TSNTypesViewController::deleteButton() const
{
    return m_bottomBar->deleteButton();
}

TSNButton* TSNTypesViewController::cancelButton() const
{
    return m_bottomBar->cancelButton();
}

TSNButton* TSNTypesViewController::saveButton() const
{
    return m_bottomBar->saveButton();
}

TSNTypesFieldCellView* TSNTypesViewController::fieldCell(int row) const
{
    return row >= 1 && row < kDetailRowCount ? m_fieldCells.at(row - 1) : nullptr;
}

QLineEdit* TSNTypesViewController::labelField(int row) const
{
    if (row == 0)
        return m_headerCell->fieldValueTextField();
    TSNTypesFieldCellView* cell = fieldCell(row);
    return cell != nullptr ? cell->fieldValueTextField() : nullptr;
}

// --- Reading the list ---

QVariantMap TSNTypesViewController::storedType(const QVariantMap& entry) const
{
    QVariantMap type;
    if (facade().propertiesForType(entry.value(kItemUID).toString(), &type) != FacadeResult::Success)
        return {};
    return type;
}

void TSNTypesViewController::reloadList()
{
    QList<AddRowListModel::Row> rows;
    rows.reserve(m_typesArray.size());
    for (const QVariant& value : std::as_const(m_typesArray)) {
        const QVariantMap entry = value.toMap();
        // Search results are whole type dictionaries already; the summaries of types() are looked up.
        const QVariantMap type = entry.contains(kItemIconID) ? entry : storedType(entry);
        const QString name = type.isEmpty() ? entry.value(kItemName).toString() : type.value(kItemName).toString();
        const int count = entry.value(kItemCount).toInt();
        // Names are shown as plain text, whatever they hold.
        rows.append({QStringLiteral("%1 (%2)").arg(name).arg(count),
            iconForNumber(type.value(kItemIconID).toInt(), m_convertedIcons)});
    }
    m_selectingRow = true;
    m_listModel->setEntries(std::move(rows));
    m_selectingRow = false;
}

void TSNTypesViewController::selectListRow(qint64 row)
{
    m_selectingRow = true;
    if (row >= 0 && row < m_listModel->rowCount())
        m_list->setCurrentIndex(m_listModel->index(int(row)));
    else
        m_list->clearSelection();
    m_selectingRow = false;
}

bool TSNTypesViewController::showEntry(qsizetype entry)
{
    if (entry < 0 || entry >= m_typesArray.size())
        return false;
    const QVariantMap type = storedType(m_typesArray.at(entry).toMap());
    if (type.isEmpty())
        return false;
    m_currentTypeDict = type;
    m_headerTextField->setText(type.value(kItemName).toString());
    reloadDetailTable();
    updateNameFieldEnabled();
    return true;
}

bool TSNTypesViewController::showsUnfiledType() const
{
    return m_currentTypeDict && m_currentTypeDict->value(kItemUID).toString() == kUnfiledUIDText;
}

void TSNTypesViewController::updateNameFieldEnabled()
{
    m_headerTextField->setEnabled(!showsUnfiledType());
}

void TSNTypesViewController::showIconOnButton(int iconID)
{
    m_headerCell->iconButton()->setIcon(iconForNumber(iconID, m_convertedIcons));
    m_headerCell->iconButton()->setProperty("iconNumber", iconID);
}

void TSNTypesViewController::reloadDetailTable()
{
    const bool editable = !showsUnfiledType();
    const bool adding = m_isAddingType || !m_currentTypeDict;
    for (int row = 0; row < kDetailRowCount; ++row) {
        const QVariantMap field = adding ? QVariantMap() : m_currentTypeDict->value(fieldKey(row)).toMap();
        QLineEdit* label = labelField(row);
        label->setText(field.value(kFieldName).toString());
        label->setEnabled(editable);
        if (TSNTypesFieldCellView* cell = fieldCell(row)) {
            cell->textField()->setText(fieldKey(row));
            cell->maskCheckBox()->setChecked(field.value(kFieldMask).toInt() != 0);
            cell->maskCheckBox()->setEnabled(editable);
        } else {
            m_headerCell->textField()->setText(fieldKey(row));
        }
    }
    showIconOnButton(adding ? kDefaultIconID : m_currentTypeDict->value(kItemIconID).toInt());
    m_headerCell->iconButton()->setEnabled(editable);
}

void TSNTypesViewController::refreshTypeItemsCount()
{
    // One pass over the records for every type, whatever the number of types.
    const QHash<QString, int> counts = facade().itemCountsByType(m_searchField->text());
    for (QVariant& value : m_typesArray) {
        QVariantMap entry = value.toMap();
        const int count = counts.value(entry.value(kItemUID).toString());
        if (count > 0)
            entry.insert(kItemCount, count);
        else
            entry.remove(kItemCount);
        value = entry;
    }
}

void TSNTypesViewController::reloadData()
{
    m_typesArray = facade().types();
    refreshTypeItemsCount();
    reloadList();
    if (m_selectedRow == 0) {
        selectListRow(0);
        return;
    }
    if (const std::optional<qsizetype> entry = entryIndexForListRow(m_selectedRow, m_typesArray.size())) {
        selectListRow(m_selectedRow);
        showEntry(*entry);
    }
    updateBottomButtonForUnfiled();
}

void TSNTypesViewController::reloadDataAndUpdateUI()
{
    m_typesArray = facade().types();
    m_searchField->clear();
    m_searchCancelButton->hide();
    refreshTypeItemsCount();
    m_selectedRow = 1;
    m_isAddingType = false;
    m_iconName.reset();
    reloadList();
    selectListRow(1);
    if (!showEntry(0)) {
        m_currentTypeDict.reset();
        m_headerTextField->clear();
        reloadDetailTable();
    }
    updateBottomView();
    updateBottomButtonForUnfiled();
}

// --- Selection ---

void TSNTypesViewController::tableViewSelectionDidChange(int row)
{
    m_headerTextField->setEnabled(true);
    m_iconName.reset();
    if (row == 0) {
        m_selectedRow = 0;
        m_isAddingType = true;
        m_currentTypeDict.reset();
        m_headerTextField->clear();
        reloadDetailTable();
    } else if (const std::optional<qsizetype> entry = entryIndexForListRow(row, m_typesArray.size())) {
        m_selectedRow = row;
        m_isAddingType = false;
        showEntry(*entry);
    } else {
        // No row (or one the list no longer has): the buttons do nothing until a row is chosen.
        m_selectedRow = -1;
        m_isAddingType = false;
    }
    updateBottomView();
    updateBottomButtonForUnfiled();
}

// --- The type on the screen ---

QVariantMap TSNTypesViewController::typeDictionaryFromUI() const
{
    QVariantMap type;
    type.insert(kItemName, m_headerTextField->text());
    int icon = kDefaultIconID;
    if (m_iconName)
        icon = *m_iconName;
    else if (m_currentTypeDict && m_currentTypeDict->contains(kItemIconID))
        icon = m_currentTypeDict->value(kItemIconID).toInt();
    type.insert(kItemIconID, icon);
    for (int row = 0; row < kDetailRowCount; ++row) {
        QString label = labelField(row)->text();
        if (label.isEmpty())
            label = QStringLiteral("%1 %2").arg(tr("Field")).arg(row + 1);
        const TSNTypesFieldCellView* cell = fieldCell(row);
        const int mask = cell != nullptr && cell->maskCheckBox()->isChecked() ? 1 : 0;
        type.insert(fieldKey(row), QVariantMap{{kFieldName, label}, {kFieldMask, mask}});
    }
    type.insert(kItemTimestamp, double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
    return type;
}

bool TSNTypesViewController::isDictionaryEqualToDictionary(const QVariantMap& a, const QVariantMap& b)
{
    if (a.value(kItemName).toString() != b.value(kItemName).toString()
        || a.value(kItemIconID).toInt() != b.value(kItemIconID).toInt())
        return false;
    for (int row = 0; row < kFieldCount; ++row) {
        const QVariantMap fieldA = a.value(fieldKey(row)).toMap();
        const QVariantMap fieldB = b.value(fieldKey(row)).toMap();
        if (fieldA.value(kFieldName).toString() != fieldB.value(kFieldName).toString()
            || fieldA.value(kFieldMask).toInt() != fieldB.value(kFieldMask).toInt())
            return false;
    }
    return true;
}

// --- The actions ---

bool TSNTypesViewController::reportFailedSave(int result)
{
    if (result != int(FacadeResult::NoNewItem))
        return false;
    // The change is kept in memory and the list shows it; the person must know the file does not hold it.
    showEditorAlert(kChangeNotSavedMessage);
    return true;
}

void TSNTypesViewController::saveButtonTapped()
{
    const bool editing =
        !m_isAddingType && m_currentTypeDict && entryIndexForListRow(m_selectedRow, m_typesArray.size()).has_value();
    if (!m_isAddingType && !editing)
        return;
    if (showsUnfiledType())
        return;
    const QVariantMap type = typeDictionaryFromUI();
    const QString name = type.value(kItemName).toString();
    if (name.isEmpty() || name.trimmed().isEmpty()) {
        showEditorAlert(kBlankNameMessage);
        return;
    }
    if (name.compare(kUnfiledName, Qt::CaseInsensitive) == 0) {
        showEditorAlert(kUnfiledNameMessage);
        return;
    }
    if (m_isAddingType) {
        QString uid;
        const FacadeResult result = facade().addType(type, &uid);
        if (result == FacadeResult::AlreadyExists) {
            showEditorAlert(kExistingTypeMessage);
        } else if (result == FacadeResult::Success || reportFailedSave(int(result))) {
            m_isAddingType = false;
            reloadDataAndUpdateUI();
            Q_EMIT typesChanged();
        }
        return;
    }
    if (isDictionaryEqualToDictionary(type, *m_currentTypeDict))
        return;
    const FacadeResult result = facade().replaceType(type, m_currentTypeDict->value(kItemUID).toString());
    if (result == FacadeResult::AlreadyExists)
        showEditorAlert(kExistingTypeMessage);
    else if (result == FacadeResult::BadInput)
        showEditorAlert(kTypeNotChangedMessage);
    else if (result == FacadeResult::Success || reportFailedSave(int(result))) {
        reloadDataAndUpdateUI();
        Q_EMIT typesChanged();
    }
}

void TSNTypesViewController::cancelButtonTapped()
{
    if (!m_isAddingType && !entryIndexForListRow(m_selectedRow, m_typesArray.size()))
        return;
    m_headerTextField->setText(
        m_isAddingType || !m_currentTypeDict ? QString() : m_currentTypeDict->value(kItemName).toString());
    m_iconName.reset();
    updateNameFieldEnabled();
    reloadDetailTable();
    updateBottomButtonForUnfiled();
}

void TSNTypesViewController::deleteButtonTapped()
{
    if (m_isAddingType || !m_currentTypeDict || !entryIndexForListRow(m_selectedRow, m_typesArray.size())
        || showsUnfiledType())
        return;
    if (!confirmEditorDeletion(kDeleteQuestion))
        return;
    const QString uid = m_currentTypeDict->value(kItemUID).toString();
    const FacadeResult result = facade().removeTypeFromID(uid);
    if (result != FacadeResult::Success && !reportFailedSave(int(result)))
        return;
    // The records now belong to Unfiled; a new record must not start with the type that is gone.
    forgetDeletedRecentChoice(SystemDefaults::kRecentCreatedRecordType, uid);
    reloadDataAndUpdateUI();
    Q_EMIT typesChanged();
}

void TSNTypesViewController::searchFieldTextChanged(const QString& text)
{
    m_searchCancelButton->setVisible(!text.isEmpty());
    m_typesArray = facade().allTypesWithSearchString(text);
    if (m_typesArray.isEmpty()) {
        // Nothing matches: the list empties, the type shown stays.
        reloadList();
        return;
    }
    m_selectedRow = 1;
    m_isAddingType = false;
    m_iconName.reset();
    refreshTypeItemsCount();
    reloadList();
    selectListRow(1);
    showEntry(0);
    updateBottomView();
    updateBottomButtonForUnfiled();
}

void TSNTypesViewController::searchClear()
{
    m_searchCancelButton->hide();
    m_searchField->clear();
    searchFieldTextChanged(QString());
}

// --- The bar ---

void TSNTypesViewController::updateBottomButtonForUnfiled()
{
    m_bottomBar->setButtonsEnabled(!showsUnfiledType());
}

void TSNTypesViewController::updateBottomView()
{
    m_bottomBar->setAdding(m_isAddingType);
}

// --- The icon ---

IconPanel& TSNTypesViewController::iconSelectionPanel()
{
    if (m_iconPanel == nullptr) {
        m_iconPanel = new IconPanel(this, m_facade);
        connect(m_iconPanel, &IconPanel::quitRequested, this, &TSNTypesViewController::quitRequested);
    }
    return *m_iconPanel;
}

void TSNTypesViewController::setIconChooserForTesting(std::function<std::optional<int>(int)> chooser)
{
    m_iconChooser = std::move(chooser);
}

void TSNTypesViewController::displayIconSelectionPanel()
{
    if (showsUnfiledType())
        return;
    const int current = m_headerCell->iconButton()->property("iconNumber").toInt();
    std::optional<int> chosen;
    if (m_iconChooser) {
        chosen = m_iconChooser(current);
    } else if (const std::optional<NamedIcon> icon = iconSelectionPanel().runForIcon(current)) {
        chosen = DetailsRowGeometry::iconNumberFromName(icon->name);
    }
    if (!chosen)
        return;
    // Stored only by a later Save.
    m_iconName = *chosen;
    showIconOnButton(*chosen);
}
