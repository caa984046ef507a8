#include "editors/TSNRecordDetailsViewController.h"

#include "editors/DetailsRowGeometry.h"
#include "editors/DetailsTextField.h"
#include "editors/IconPanel.h"
#include "editors/RecordDetailsHost.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/SettingsKeys.h"
#include "model/TKUserDefaults.h"
#include "model/TSNUID.h"
#include "platform/AlertPresenter.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "portable/RecordDate.h"
#include "widgets/Bundle.h"
#include "widgets/TSNUtility.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kLabelKey = QStringLiteral("LABEL");
const QString kTitleKey = QStringLiteral("TITLE");
const QString kValueKey = QStringLiteral("VALUE");
const QString kTagKey = QStringLiteral("TAG");
const QString kMaskKey = QStringLiteral("MASK");
const QString kCategoriesDidUpdated = QStringLiteral("CategoriesDidUpdated");
constexpr std::int64_t kFlagLocalOnly = 0x10;
constexpr int kFieldRowHeight = 50;
constexpr int kShortTitleRowHeight = 65;
constexpr int kNotesMinimumHeight = 250;
constexpr int kPopupIconSide = 24;

bool isText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString;
}

bool isNonEmptyText(const QVariant& value)
{
    return isText(value) && !value.toString().isEmpty();
}

// The laid-out height of the text wrapped at the width.
int wrappedHeight(const QFont& font, int width, const QString& text)
{
    return QFontMetrics(font).boundingRect(QRect(0, 0, std::max(1, width), 30000), Qt::TextWordWrap, text).height();
}

} // namespace

const QStringList& TSNRecordDetailsViewController::sRecordKeysArray()
{
    static const QStringList keys = [] {
        QStringList list;
        for (int i = 0; i < kFieldCount - 1; ++i)
            list.append(fieldKey(i));
        list.append(kKeyAttachment);
        list.append(kRecordNote);
        return list;
    }();
    return keys;
}

TSNRecordDetailsViewController::TSNRecordDetailsViewController(
    RecordDetailsHost& host, QWidget* parent, TessarinDataBaseWrapper* facade)
    : QWidget(parent)
    , m_host(host)
    , m_facade(facade)
{
    setObjectName(QStringLiteral("recordDetailsView"));
    (void)sRecordKeysArray();

    m_categoriesPopup = new QComboBox(this);
    m_categoriesPopup->setObjectName(QStringLiteral("categoriesPopupButton"));
    m_typesPopup = new QComboBox(this);
    m_typesPopup->setObjectName(QStringLiteral("typesPopupButton"));
    m_typesPopup->setIconSize(QSize(kPopupIconSide, kPopupIconSide));
    m_makeLocalButton = new QPushButton(tr("Make Local"), this);
    m_makeLocalButton->setObjectName(QStringLiteral("makeLocalButton"));
    // The pop-ups and the button leave the keyboard focus in the field being edited.
    for (QWidget* control : std::initializer_list<QWidget*>{m_categoriesPopup, m_typesPopup, m_makeLocalButton})
        control->setFocusPolicy(Qt::NoFocus);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(10, 8, 10, 4);
    top->addWidget(m_categoriesPopup, 1);
    top->addWidget(m_typesPopup, 1);
    top->addWidget(m_makeLocalButton);

    m_table = new QScrollArea(this);
    m_table->setObjectName(QStringLiteral("detailsTableView"));
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rowsHolder = new QWidget;
    m_rowsHolder->setObjectName(QStringLiteral("detailsRows"));
    m_rowsHolder->setAutoFillBackground(true);
    m_table->setWidget(m_rowsHolder);
    m_table->viewport()->installEventFilter(this);

    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("detailsSaveCancelActionBar"));
    m_cancelButton = new QPushButton(tr("Cancel"), m_bar);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_saveButton = new QPushButton(tr("Save"), m_bar);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_saveButton->setDefault(true);
    auto* barLayout = new QHBoxLayout(m_bar);
    barLayout->setContentsMargins(10, 6, 10, 6);
    barLayout->addStretch();
    barLayout->addWidget(m_cancelButton);
    barLayout->addWidget(m_saveButton);
    m_bar->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_bar);

    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    connect(m_categoriesPopup, &QComboBox::activated, this, [this] { categoryChanged(); });
    connect(m_typesPopup, &QComboBox::activated, this, [this] { typeChanged(); });
    connect(m_makeLocalButton, &QPushButton::clicked, this, [this] { makeLocal(); });
    NotificationCenter::defaultCenter().observe(
        kCategoriesDidUpdated, this, [this](const QVariant&) { populateCategories(); });
    reloadMakeLocalButtonTitle();
}

TSNRecordDetailsViewController::~TSNRecordDetailsViewController()
{
    for (const std::uint64_t id : m_scheduledCalls)
        Scheduler::instance().cancel(id);
    // Rows going with the view must not report to it any more.
    clearRows();
}

TessarinDataBaseWrapper& TSNRecordDetailsViewController::facade() const
{
    return m_facade ? *m_facade : TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
}

QDateTime TSNRecordDetailsViewController::currentDateTime() const
{
    return m_wallClock ? m_wallClock() : QDateTime::currentDateTimeUtc();
}

QString TSNRecordDetailsViewController::currentDateText() const
{
    // The record date form in UTC: "2024-05-01 10:00:00 +0000".
    return currentDateTime().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
}

void TSNRecordDetailsViewController::later(std::int64_t delayMs, std::function<void()> call)
{
    m_scheduledCalls.push_back(Scheduler::instance().callAfter(delayMs, std::move(call)));
}

// --- Showing a record ---

void TSNRecordDetailsViewController::setRecordDictionary(const QVariantMap& record, std::int64_t index)
{
    m_focusedKey.reset();
    // The list reloaded under an open edit hands in the same record again, at its item index or, after records
    // before it came or went, at another: the pending change stays on screen, taking only the marks that were
    // stored meanwhile, and is stored where the record lies now.
    const bool sameRecord = index == m_recordIndex
        || (!m_isAdding && m_storedRecordID.isValid() && record.value(kRecordUniqueID) == m_storedRecordID);
    const bool keepPendingEdit = !record.isEmpty() && hasRecord() && m_recordUnsaved && sameRecord;
    if (keepPendingEdit) {
        if (record.contains(kRecordUniqueID))
            m_storedRecordID = record.value(kRecordUniqueID);
        for (const QString& key : {kRecordFlags, kRecordFavourite, kRecordUniqueID}) {
            if (record.contains(key)) {
                m_recordDictionary.insert(key, record.value(key));
                m_recordBAckUpDetails.insert(key, record.value(key));
            }
        }
    } else if (!record.isEmpty()) {
        if (hasRecord() && m_recordUnsaved && index != m_recordIndex) {
            m_recordUnsaved = false;
            if (askToSaveRecord())
                save();
        }
        m_recordUnsaved = false;
        populateCategoriesAndTypes();
        setBarShown(false);
        m_recordIndex = index;
        m_recordDictionary = record;
        m_storedRecordID = record.value(kRecordUniqueID);
        m_attachmentDictionary.reset();
        m_recordDisplayContents = prepareValidContentsFrom(m_recordDictionary);
        m_isEditing = false;
        m_isAdding = false;
        // The header's star shows the record's mark from the start.
        m_favoriteRecord = m_recordDictionary.value(kRecordFavourite).toInt() == 1;
        reloadData();
        selectPopupItems(false);
        m_previousRecordDictionary = m_recordDictionary;
        m_previousRecordIndex = index;
        m_recordUnsaved = false;
        reloadMakeLocalButtonTitle();
    }
    m_favoriteRecord = m_recordDictionary.value(kRecordFavourite).toInt() == 1;
    m_recordIndex = index;
    m_host.updateSaveRecordItem();
    if (!keepPendingEdit)
        m_recordBAckUpDetails = m_recordDictionary;
}

bool TSNRecordDetailsViewController::askToSaveRecord()
{
    return TKRunAlertPanel(tr("Tessarin Dadi"), tr("Would you like to save the record?"), tr("Save"), tr("Discard"))
        == kAlertDefaultReturn;
}

void TSNRecordDetailsViewController::setRecordDictionaryProperty(const QVariantMap& record)
{
    m_recordDictionary = record;
    if (record.isEmpty())
        m_storedRecordID.clear();
}

QVariantMap TSNRecordDetailsViewController::fieldDescriptors(const QVariantMap& record) const
{
    if (record.contains(kRecordCustomFields))
        return record.value(kRecordCustomFields).toMap();
    QVariantMap type;
    (void)facade().propertiesForType(record.value(kRecordTypeUID).toString(), &type); // none: no labels
    return type;
}

QVariantList TSNRecordDetailsViewController::prepareValidContentsFrom(const QVariantMap& record) const
{
    const QVariantMap descriptors = fieldDescriptors(record);
    QVariantList rows;
    const QStringList& keys = sRecordKeysArray();
    for (int position = 0; position < keys.size(); ++position) {
        const QString& key = keys.at(position);
        if (key == kKeyAttachment) {
            if (record.contains(kKeyAttachment))
                rows.append(QVariantMap{{kLabelKey, kKeyAttachment}});
            continue;
        }
        const QVariant value = record.value(key);
        const bool notes = key == kRecordNote;
        if (!notes && !isNonEmptyText(value))
            continue;
        const QVariantMap descriptor = descriptors.value(key).toMap();
        rows.append(
            QVariantMap{{kLabelKey, key}, {kTitleKey, notes ? QString() : descriptor.value(kFieldName).toString()},
                {kValueKey, isText(value) ? value.toString() : QString()}, {kTagKey, position},
                {kMaskKey, notes ? false : descriptor.value(kFieldMask).toBool()}});
    }
    return rows;
}

int TSNRecordDetailsViewController::numberOfRowsInTableView() const
{
    if (!hasRecord())
        return 0;
    if (inEditingMode())
        return int(sRecordKeysArray().size());
    int count = 0;
    for (const QString& key : sRecordKeysArray()) {
        const QVariant value = m_recordDictionary.value(key);
        if (isNonEmptyText(value) || (key == kRecordNote && isText(value)) || value.typeId() == QMetaType::QVariantMap)
            ++count;
    }
    return count;
}

TSNRecordDetailsViewController::RowContent TSNRecordDetailsViewController::contentOfRow(int row) const
{
    RowContent content;
    if (inEditingMode()) {
        content.key = sRecordKeysArray().value(row);
        const QVariant value = m_recordDictionary.value(content.key);
        content.value = isText(value) ? value.toString() : QString();
        // The labels and masks view mode shows: a record showing its type's keeps them while it is edited.
        const QVariantMap descriptors = fieldDescriptors(m_recordDictionary);
        if (descriptors.contains(content.key)) {
            const QVariantMap descriptor = descriptors.value(content.key).toMap();
            content.label = descriptor.value(kFieldName).toString();
            content.mask = descriptor.value(kFieldMask).toBool();
        } else {
            content.label = content.key;
        }
    } else {
        const QVariantMap shown = m_recordDisplayContents.value(row).toMap();
        content.key = shown.value(kLabelKey).toString();
        content.value = shown.value(kValueKey).toString();
        content.label = shown.value(kTitleKey).toString();
        content.mask = shown.value(kMaskKey).toBool();
    }
    content.mask = content.mask && TSNUtility::universallyMasked();
    return content;
}

// --- The table ---

void TSNRecordDetailsViewController::clearRows()
{
    // A row may be reporting right now (a click that reloads the table): rows go once that call returns, and
    // report nothing more from here on.
    for (QWidget* row : m_rows)
        detachRow(row);
    // The focus leaves a row that goes away for the table itself, never for a field of the rows that follow.
    if (rowContaining(QApplication::focusWidget()) != nullptr)
        m_rowsHolder->setFocus(Qt::OtherFocusReason);
    for (QWidget* row : m_rows) {
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
}

void TSNRecordDetailsViewController::detachRow(QWidget* row)
{
    if (auto* field = qobject_cast<TSNDetailsFieldCellView*>(row))
        field->setDelegate(nullptr);
    else if (auto* header = qobject_cast<TSNDetailsHeaderCellView*>(row))
        header->setDelegate(nullptr);
    else if (auto* notes = qobject_cast<TSNDetailsNoteCellView*>(row))
        notes->setDelegate(nullptr);
    else if (auto* attachment = qobject_cast<TSNAttachmentsCellView*>(row))
        attachment->setDelegate(nullptr);
    row->removeEventFilter(this);
}

void TSNRecordDetailsViewController::reloadData()
{
    clearRows();
    m_previousTextField = nullptr;
    // Without a record the pane is blank: empty pop-ups and a make-local button would offer nothing to act on.
    const bool hasRecord = !m_recordDictionary.isEmpty() || m_isAdding;
    for (QWidget* control : std::initializer_list<QWidget*>{m_categoriesPopup, m_typesPopup})
        control->setVisible(hasRecord);
    m_makeLocalButton->setVisible(makeLocalOffered());
    const int count = numberOfRowsInTableView();
    for (int row = 0; row < count; ++row) {
        QWidget* view = loadDetailItemFor(contentOfRow(row), row);
        view->installEventFilter(this);
        view->show();
        m_rows.push_back(view);
    }
    layoutRows();
}

QWidget* TSNRecordDetailsViewController::loadDetailItemFor(const RowContent& content, int row)
{
    (void)row;
    if (content.key == fieldKey(0))
        return makeHeaderRow(content);
    if (content.key == kKeyAttachment)
        return makeAttachmentRow();
    if (content.key == kRecordNote)
        return makeNotesRow(content);
    return makeFieldRow(content);
}

void TSNRecordDetailsViewController::chainKeyView(QWidget* field)
{
    if (m_previousTextField)
        QWidget::setTabOrder(m_previousTextField, field);
    m_previousTextField = field;
}

QWidget* TSNRecordDetailsViewController::makeHeaderRow(const RowContent& content)
{
    auto* header = new TSNDetailsHeaderCellView(m_rowsHolder);
    const int iconID = m_recordDictionary.value(kItemIconID).toInt();
    const QImage icon = iconID == 0 || iconID == -1 ? QImage() : facade().getImageFromIconIndex(iconID);
    header->setIsInEditMode(inEditingMode());
    header->setValue(
        content.value, dateModifiedText(m_recordDictionary.value(fieldKey(kFieldCount - 1))), icon, showsWebLogin());
    header->setWebLogin([this](TSNDetailsHeaderCellView&) { m_host.webLogin(); });
    header->setFavoriteSelected(m_favoriteRecord);
    header->setKey(content.key);
    header->setDelegate(this);
    header->fontSetUp();
    chainKeyView(header->valueField());
    return header;
}

QWidget* TSNRecordDetailsViewController::makeFieldRow(const RowContent& content)
{
    auto* field = new TSNDetailsFieldCellView(m_rowsHolder);
    field->setIsActive(m_focusedKey && *m_focusedKey == content.key);
    field->setDelegate(this);
    field->setIsInEditMode(inEditingMode());
    field->setValue(content.value, content.label, content.mask);
    field->setKey(content.key);
    field->showActionButtons(false);
    field->fontSetUp();
    chainKeyView(field->valueField());
    return field;
}

QWidget* TSNRecordDetailsViewController::makeNotesRow(const RowContent& content)
{
    auto* notes = new TSNDetailsNoteCellView(m_rowsHolder);
    notes->setDelegate(this);
    // The mode first: web addresses in the notes are live links only outside edit mode.
    notes->setIsInEditMode(inEditingMode());
    notes->setContentString(content.value);
    notes->setKey(content.key);
    notes->fontSetUp();
    chainKeyView(notes->notesTextField());
    return notes;
}

QWidget* TSNRecordDetailsViewController::makeAttachmentRow()
{
    auto* row = new TSNAttachmentsCellView(m_rowsHolder);
    row->setDelegate(this);
    // A file chosen and not stored yet stays on show when the rows are built again.
    row->setAttachmentDictionary(attachmentShown());
    row->fontSetUp();
    return row;
}

std::optional<QVariantMap> TSNRecordDetailsViewController::attachmentShown() const
{
    if (m_attachmentDictionary)
        return m_attachmentDictionary;
    const QVariant stored = m_recordDictionary.value(kKeyAttachment);
    return stored.typeId() == QMetaType::QVariantMap ? std::optional<QVariantMap>(stored.toMap()) : std::nullopt;
}

int TSNRecordDetailsViewController::tableViewHeightOfRow(int row) const
{
    const int count = numberOfRowsInTableView();
    if (row == count - 1) {
        QFont notesFont(QStringLiteral("Helvetica Neue"));
        notesFont.setPixelSize(12);
        const int height =
            wrappedHeight(notesFont, width() - 70, m_recordDictionary.value(kRecordNote).toString()) + 30;
        return std::max(height, kNotesMinimumHeight);
    }
    if (row == 0) {
        const int height = wrappedHeight(TKUserDefaults::standardUserDefaults().fontForApp(),
            m_table->viewport()->width() - 250, m_recordDictionary.value(fieldKey(0)).toString());
        return height < 50 ? kShortTitleRowHeight : height + 32;
    }
    return kFieldRowHeight;
}

void TSNRecordDetailsViewController::layoutRows()
{
    if (m_layingOut)
        return;
    m_layingOut = true;
    const int width = m_table->viewport()->width();
    int y = 0;
    for (int row = 0; row < int(m_rows.size()); ++row) {
        QWidget* view = m_rows[std::size_t(row)];
        // A row never gets less than it needs to show itself whole.
        const int height = std::max(tableViewHeightOfRow(row), view->minimumHeight());
        view->setGeometry(0, y, width, height);
        y += view->height();
    }
    m_rowsHolder->resize(width, y);
    m_layingOut = false;
}

QWidget* TSNRecordDetailsViewController::rowView(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? m_rows[std::size_t(row)] : nullptr;
}

void TSNRecordDetailsViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutRows();
}

void TSNRecordDetailsViewController::keyPressEvent(QKeyEvent* event)
{
    // The way out of an edit from the keyboard: the values go back to what they were, and an edit that changed
    // nothing ends without a question.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && hasRecord() && isUnderEdit()) {
        cancel();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TSNRecordDetailsViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport's width and a row growing with its text move the rows below.
    if (event->type() == QEvent::Resize
        && (watched == m_table->viewport() || std::find(m_rows.begin(), m_rows.end(), watched) != m_rows.end()))
        layoutRows();
    return QWidget::eventFilter(watched, event);
}

QString TSNRecordDetailsViewController::dateModifiedText(const QVariant& field10)
{
    const QString text = field10.toString();
    QDate date;
    MediumStyleDate written;
    if (ParseRecordDate(text.toUtf8().constData(), &written))
        date = QDate(written.year, written.month, written.day);
    else
        date = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss")).date();
    const QString shown =
        date.isValid() ? QLocale(QLocale::English).toString(date, QStringLiteral("MMM dd, yyyy")) : QString();
    return kDateModifiedFormat.arg(shown);
}

int TSNRecordDetailsViewController::keyPosition(const QString& key)
{
    return int(sRecordKeysArray().indexOf(key));
}

QString TSNRecordDetailsViewController::rowKey(QWidget* row)
{
    if (auto* field = qobject_cast<TSNDetailsFieldCellView*>(row))
        return field->key();
    if (auto* header = qobject_cast<TSNDetailsHeaderCellView*>(row))
        return header->key();
    if (auto* notes = qobject_cast<TSNDetailsNoteCellView*>(row))
        return notes->key();
    return qobject_cast<TSNAttachmentsCellView*>(row) != nullptr ? kKeyAttachment : QString();
}

QWidget* TSNRecordDetailsViewController::rowContaining(QWidget* widget) const
{
    for (QWidget* at = widget; at != nullptr; at = at->parentWidget()) {
        if (std::find(m_rows.begin(), m_rows.end(), at) != m_rows.end())
            return at;
    }
    return nullptr;
}

// --- The bar and changes ---

bool TSNRecordDetailsViewController::canSaveDocument() const
{
    return !m_bar->isHidden();
}

void TSNRecordDetailsViewController::setBarShown(bool shown)
{
    m_bar->setHidden(!shown);
    // The header's login button shows only while nothing is pending.
    if (auto* header = qobject_cast<TSNDetailsHeaderCellView*>(rowView(0)))
        header->loginButton()->setVisible(showsWebLogin());
}

bool TSNRecordDetailsViewController::showsWebLogin() const
{
    return m_recordDictionary.value(kRecordTypeUID).toString() == TSNUID::kWebLoginUID && m_bar->isHidden();
}

void TSNRecordDetailsViewController::noteChange()
{
    setBarShown(true);
    m_recordUnsaved = true;
    m_host.updateSaveRecordItem();
}

void TSNRecordDetailsViewController::changeCustomField(
    const QString& key, const std::function<void(QVariantMap& descriptor)>& change)
{
    if (!m_recordDictionary.contains(kRecordCustomFields))
        return;
    QVariantMap custom = m_recordDictionary.value(kRecordCustomFields).toMap();
    QVariantMap descriptor = custom.value(key).toMap();
    change(descriptor);
    custom.insert(key, descriptor);
    m_recordDictionary.insert(kRecordCustomFields, custom);
}

// --- Focus ---

void TSNRecordDetailsViewController::setEditModeForDetailCell(int row)
{
    QWidget* view = rowView(row);
    if (auto* header = qobject_cast<TSNDetailsHeaderCellView*>(view)) {
        header->valueField()->makeFirstResponder();
    } else if (auto* field = qobject_cast<TSNDetailsFieldCellView*>(view)) {
        (m_fieldType == kLabelPart ? field->labelField() : field->valueField())->makeFirstResponder();
        field->showActionButtons(true);
        m_detailsViewSelectedRow = row;
    } else if (auto* notes = qobject_cast<TSNDetailsNoteCellView*>(view)) {
        if (m_fieldType == kLabelPart)
            notes->textField()->setFocus(Qt::OtherFocusReason);
        else
            notes->notesTextField()->makeFirstResponder();
    }
    m_fieldType.clear();
}

void TSNRecordDetailsViewController::didTapOnDetailsHeaderCellView(TSNDetailsHeaderCellView* row)
{
    (void)row;
}

void TSNRecordDetailsViewController::editShownRecord()
{
    if (!hasRecord())
        return;
    if (inEditingMode()) {
        setEditModeForDetailCell(0);
        return;
    }
    detailsHeaderCellViewDidFocus(nullptr);
}

void TSNRecordDetailsViewController::detailsHeaderCellViewDidFocus(TSNDetailsHeaderCellView* row)
{
    (void)row;
    m_fieldType = kValuePart;
    if (inEditingMode())
        return;
    m_isEditing = true;
    reloadData();
    QPointer<TSNRecordDetailsViewController> self(this);
    later(0, [self] {
        if (self)
            self->setEditModeForDetailCell(0);
    });
}

void TSNRecordDetailsViewController::detailsFieldCellViewDidFocus(TSNDetailsFieldCellView* row, const QString& part)
{
    m_fieldType = part;
    if (inEditingMode())
        return;
    const int tag = keyPosition(row->key());
    m_isEditing = true;
    m_focusedKey = row->key();
    reloadData();
    QPointer<TSNRecordDetailsViewController> self(this);
    later(kFocusAfterClickMs, [self, tag] {
        if (self)
            self->setEditModeForDetailCell(tag);
    });
}

void TSNRecordDetailsViewController::didTapOnDetailsFieldCellView(TSNDetailsFieldCellView* row)
{
    if (!inEditingMode())
        return;
    const auto found = std::find(m_rows.begin(), m_rows.end(), row);
    if (found != m_rows.end())
        setEditModeForDetailCell(int(found - m_rows.begin()));
}

void TSNRecordDetailsViewController::detailsFieldCellViewDidAutoFocus(TSNDetailsFieldCellView* row, const QString& part)
{
    (void)part;
    if (m_detailsViewSelectedRow >= 0 && m_detailsViewSelectedRow < std::int64_t(m_rows.size())) {
        if (auto* shown = qobject_cast<TSNDetailsFieldCellView*>(rowView(int(m_detailsViewSelectedRow))))
            shown->showActionButtons(false);
    }
    row->showActionButtons(true);
    m_detailsViewSelectedRow = keyPosition(row->key());
}

// --- Changes reported by the rows ---

void TSNRecordDetailsViewController::detailsHeaderCellViewDidStartEditing(TSNDetailsHeaderCellView* row)
{
    (void)row;
    noteChange();
}

void TSNRecordDetailsViewController::detailsHeaderCellViewDidEndEditing(TSNDetailsHeaderCellView* row)
{
    (void)row;
}

void TSNRecordDetailsViewController::detailsHeaderCellViewDidChangeValue(
    TSNDetailsHeaderCellView* row, const QString& part)
{
    (void)part;
    m_recordDictionary.insert(fieldKey(0), row->getValue());
}

void TSNRecordDetailsViewController::detailsFieldCellViewDidStartEditing(
    TSNDetailsFieldCellView* row, const QString& part)
{
    (void)row;
    (void)part;
    noteChange();
}

void TSNRecordDetailsViewController::detailsFieldCellViewDidEndEditing(
    TSNDetailsFieldCellView* row, const QString& part)
{
    (void)row;
    (void)part;
}

void TSNRecordDetailsViewController::detailsFieldCellViewDidChangeValue(
    TSNDetailsFieldCellView* row, const QString& part)
{
    if (part == kValuePart) {
        m_recordDictionary.insert(row->key(), row->getValue());
        return;
    }
    const QString label = row->getLabel();
    changeCustomField(row->key(), [&label](QVariantMap& descriptor) { descriptor.insert(kFieldName, label); });
}

void TSNRecordDetailsViewController::detailsFieldCellViewDidMask(TSNDetailsFieldCellView* row, bool masked)
{
    changeCustomField(row->key(), [masked](QVariantMap& descriptor) { descriptor.insert(kFieldMask, masked); });
    noteChange();
}

void TSNRecordDetailsViewController::detailsNoteCellViewDidChangeValue(TSNDetailsNoteCellView* row, const QString&)
{
    m_recordDictionary.insert(kRecordNote, row->getValue());
    noteChange();
}

void TSNRecordDetailsViewController::attachmentCellViewDidModifyAttachmentWith(
    TSNAttachmentsCellView* row, const std::optional<QVariantMap>& attachment)
{
    (void)row;
    m_attachmentDictionary = attachment;
    if (!attachment)
        m_recordDictionary.remove(kKeyAttachment);
    noteChange();
}

void TSNRecordDetailsViewController::attachmentCellViewShow(TSNAttachmentsCellView* row, const QVariantMap& attachment)
{
    // A file chosen and not stored yet opens where it lies; a stored one through a private clear copy.
    QString path = attachment.value(kAttachmentPath).toString();
    if (path.isEmpty() && !m_isAdding)
        path = m_host.temporaryCopyOfAttachment(storedRecordIndex());
    if (path.isEmpty())
        return;
    if (QMenu* menu = m_host.attachmentMenuForFile(path))
        row->setAttachmentMenu(menu);
}

// --- Pop-ups ---

void TSNRecordDetailsViewController::populateCategoriesAndTypes()
{
    m_categoryIDs.clear();
    m_typeIDs.clear();
    {
        const QSignalBlocker quiet(m_categoriesPopup);
        m_categoriesPopup->clear();
        const QVariantList categories = facade().categoriesForEditing(false);
        for (int position = 0; position < categories.size(); ++position) {
            const QVariantMap category = categories.at(position).toMap();
            m_categoriesPopup->addItem(category.value(kItemName).toString(), position);
            m_categoryIDs.append(category.value(kItemUID).toString());
        }
    }
    const QSignalBlocker quiet(m_typesPopup);
    m_typesPopup->clear();
    for (const QVariant& entry : facade().types()) {
        const QVariantMap summary = entry.toMap();
        const QString uid = summary.value(kItemUID).toString();
        QVariantMap type;
        (void)facade().propertiesForType(uid, &type); // a type gone meanwhile shows no icon
        const QImage icon = facade().getSmallImageFromIconIndex(type.value(kItemIconID).toInt());
        const QPixmap picture = icon.isNull() ? QPixmap()
                                              : QPixmap::fromImage(icon.scaled(kPopupIconSide, kPopupIconSide,
                                                  Qt::KeepAspectRatio, Qt::SmoothTransformation));
        m_typesPopup->addItem(QIcon(picture), QStringLiteral("%1   ").arg(summary.value(kItemName).toString()));
        m_typeIDs.append(uid);
    }
}

void TSNRecordDetailsViewController::populateCategories()
{
    m_categoryIDs.clear();
    const QSignalBlocker quiet(m_categoriesPopup);
    m_categoriesPopup->clear();
    const QVariantList categories = facade().categories();
    for (int position = 0; position < categories.size(); ++position) {
        const QVariantMap category = categories.at(position).toMap();
        m_categoriesPopup->addItem(category.value(kItemName).toString(), position);
        m_categoryIDs.append(category.value(kItemUID).toString());
    }
}

void TSNRecordDetailsViewController::selectPopupItems(bool firstCategoryWhenUnlisted)
{
    const QSignalBlocker quietCategories(m_categoriesPopup);
    const QSignalBlocker quietTypes(m_typesPopup);
    const qsizetype category = m_categoryIDs.indexOf(m_recordDictionary.value(kRecordCategoryUID).toString());
    m_categoriesPopup->setCurrentIndex(category >= 0 ? int(category) : (firstCategoryWhenUnlisted ? 0 : -1));
    m_typesPopup->setCurrentIndex(int(m_typeIDs.indexOf(m_recordDictionary.value(kRecordTypeUID).toString())));
}

void TSNRecordDetailsViewController::categoryChanged()
{
    const int position = m_categoriesPopup->currentIndex();
    if (!hasRecord() || position < 0 || position >= m_categoryIDs.size())
        return;
    m_recordDictionary.insert(kRecordCategoryUID, m_categoryIDs.at(position));
    m_recordDictionary.insert(
        kRecordCategory, facade().categories().value(position).toMap().value(kItemName).toString());
    noteChange();
}

void TSNRecordDetailsViewController::typeChanged()
{
    const int position = m_typesPopup->currentIndex();
    if (!hasRecord() || position < 0 || position >= m_typeIDs.size())
        return;
    const QString editedKey = rowKey(rowContaining(QApplication::focusWidget()));
    const int editedRow = keyPosition(editedKey);
    m_recordDictionary.insert(kRecordTypeUID, m_typeIDs.at(position));
    setBarShown(true);
    m_recordUnsaved = true;

    QVariantMap type;
    (void)facade().propertiesForType(m_typeIDs.at(position), &type); // a type gone meanwhile gives no labels
    m_recordDictionary.insert(kItemIconID, type.value(kItemIconID));
    // The record's own labels and masks give way to the new type's, every one of them (a record that showed its old
    // type's would otherwise keep no mask at all); the values stay under their keys.
    QVariantMap custom;
    for (int i = 0; i < kFieldCount; ++i) {
        if (type.contains(fieldKey(i)))
            custom.insert(fieldKey(i), type.value(fieldKey(i)));
    }
    m_recordDictionary.insert(kRecordCustomFields, custom);
    if (!m_isAdding)
        m_isEditing = true;
    reloadData();
    if (editedRow >= 0)
        setEditModeForDetailCell(editedRow);
    m_recordDictionary.insert(kRecordType, facade().types().value(position).toMap().value(kItemName).toString());
    m_host.updateSaveRecordItem();
}

// --- New-record mode ---

void TSNRecordDetailsViewController::showNewRecordModeFrom(const QVariantMap& seed)
{
    populateCategoriesAndTypes();
    QString typeUID = seed.value(kRecordTypeUID).toString();
    QVariantMap type;
    if (facade().propertiesForType(typeUID, &type) != FacadeResult::Success) {
        // A type the database does not know gives way to Unfiled, so the record never names a missing type.
        type = TessarinDataBaseWrapper::getUnfiledType();
        typeUID = kUnfiledUIDText;
    }
    QVariantMap record = type;
    record.insert(kItemUID, TSNUID::uniqueUID());
    const QString categoryUID = seed.value(kRecordCategoryUID).toString();
    record.insert(kRecordCategoryUID, categoryUID);
    record.insert(kRecordCategory, facade().categoryNameWithUID(categoryUID));
    record.insert(kRecordTypeUID, typeUID);
    record.insert(kRecordType, facade().typeNameWithUID(typeUID));
    QVariantMap custom;
    for (const QString& key : sRecordKeysArray()) {
        if (key == kKeyAttachment)
            continue;
        if (record.contains(key))
            custom.insert(key, record.value(key));
        record.insert(key, QString());
    }
    record.insert(kRecordCustomFields, custom);
    record.insert(fieldKey(kFieldCount - 1), currentDateText());
    record.insert(kRecordFlags, 0);
    record.insert(kRecordFavourite, 0);

    m_recordIndex = -1;
    m_recordDictionary = record;
    m_storedRecordID.clear();
    // A file chosen for the record shown before never goes with the new one.
    m_attachmentDictionary.reset();
    m_focusedKey.reset();
    setBarShown(true);
    selectPopupItems(true);
    m_isEditing = false;
    m_isAdding = true;
    reloadData();
    QPointer<TSNRecordDetailsViewController> self(this);
    later(0, [self] {
        if (self)
            self->setEditModeForDetailCell(0);
    });
    m_host.updateSaveRecordItem();
    m_favoriteRecord = false;
    reloadMakeLocalButtonTitle();
}

// --- Make local ---

void TSNRecordDetailsViewController::makeLocal()
{
    if (!hasRecord())
        return;
    const auto toggle = [this] {
        m_recordDictionary.insert(kRecordIsLocalOnly, !m_recordDictionary.value(kRecordIsLocalOnly).toBool());
        if (m_recordDictionary.contains(kRecordFlags))
            m_recordDictionary.insert(
                kRecordFlags, m_recordDictionary.value(kRecordFlags).toLongLong() ^ kFlagLocalOnly);
    };
    toggle();
    // A new record has nothing stored yet: its flags go in when it is added. A stored one is found by its id, as
    // Save finds it, also when the list no longer shows it. A store that fails takes the toggle back, so the button
    // never shows a state the database does not hold.
    if (!m_isAdding) {
        if (const FacadeResult result = saveRecordDictionary(m_recordDictionary, storedRecordIndex(), true, true);
            result != FacadeResult::Success) {
            toggle();
            reportStoreFailure(result);
        }
    }
    reloadMakeLocalButtonTitle();
    m_host.reloadCategories();
    m_host.updateTables();
}

void TSNRecordDetailsViewController::reloadMakeLocalButtonTitle()
{
    const bool localOnly = m_recordDictionary.value(kRecordIsLocalOnly).toBool();
    QString title = tr("Make Local");
    QString image = QStringLiteral("2-make-local");
    if (localOnly) {
        const int method =
            TKUserDefaults::standardUserDefaults().getSyncObjectForKey(SettingsKeys::kSyncMethod).toInt();
        title = method == SyncMethod::kWiFiOnly ? tr("Wi-Fi Sync")
            : method == SyncMethod::kNone       ? tr("Sync if Enabled")
                                                : tr("Cloud Sync");
        image = QStringLiteral("2-sync-to-cloud");
    }
    m_makeLocalButton->setText(title);
    m_makeLocalButton->setProperty("imageName", image);
    const QImage picture = Bundle::imageNamed(image);
    m_makeLocalButton->setIcon(picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture)));
    m_makeLocalButton->setVisible(makeLocalOffered());
}

bool TSNRecordDetailsViewController::makeLocalOffered() const
{
    if (m_recordDictionary.isEmpty() && !m_isAdding)
        return false;
    // Keeping a record off the synchronisation means nothing to a user who synchronises nowhere; a record made
    // local earlier still offers its way back.
    const int method = TKUserDefaults::standardUserDefaults().getSyncObjectForKey(SettingsKeys::kSyncMethod).toInt();
    return method == SyncMethod::kCloud || method == SyncMethod::kWiFiOnly
        || m_recordDictionary.value(kRecordIsLocalOnly).toBool();
}

// --- The icon ---

IconPanel& TSNRecordDetailsViewController::iconSelectionPanel()
{
    if (m_iconPanel == nullptr) {
        m_iconPanel = new IconPanel(this, m_facade);
        connect(m_iconPanel, &IconPanel::quitRequested, this, [this] { m_host.quitApp(); });
    }
    return *m_iconPanel;
}

void TSNRecordDetailsViewController::didTapOnIconIndetailsHeaderCellView(TSNDetailsHeaderCellView* row)
{
    (void)row;
    displayIconSelectionPanel();
}

void TSNRecordDetailsViewController::displayIconSelectionPanel()
{
    if (!hasRecord())
        return;
    const std::optional<NamedIcon> chosen =
        iconSelectionPanel().runForIcon(m_recordDictionary.value(kItemIconID).toInt());
    if (!chosen)
        return;
    // A new icon is a change like any other: switching records asks before it is dropped.
    noteChange();
    const int number = DetailsRowGeometry::iconNumberFromName(chosen->name);
    m_recordDictionary.insert(kItemIconID, number);
    if (auto* header = qobject_cast<TSNDetailsHeaderCellView*>(rowView(0)))
        header->iconButton()->setIcon(QIcon(QPixmap::fromImage(chosen->image)));
}

// --- The favourite star ---

void TSNRecordDetailsViewController::detailsHeaderCellViewDidTappedOnFavorite(TSNDetailsHeaderCellView* row)
{
    setRecordAsFavorite();
    saveFavoriteChanges();
    row->setFavoriteSelected(m_favoriteRecord);
}

void TSNRecordDetailsViewController::saveRecord()
{
    save();
}
