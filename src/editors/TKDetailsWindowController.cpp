// The record editor window: building the window, a run, filling it from a record, OK, Cancel, Delete, Duplicate,
// the type change and the record built from the window.
#include "editors/TKDetailsWindowController.h"

#include "editors/DetailsWindowHost.h"
#include "editors/IconPanel.h"
#include "editors/TKDetailWindow.h"
#include "editors/TKImageMatrix.h"
#include "editors/TSNDetailsWindowNSMatrix.h"
#include "editors/TSNNotesTextView.h"
#include "editors/TextChecks.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/LocalizedNames.h"
#include "model/TSNUID.h"
#include "platform/AlertPresenter.h"
#include "portable/RecordDate.h"
#include "widgets/ModalSession.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kRowsPerMatrix = 5;
constexpr int kWindowIconButtonSide = 48;

QString resetLabel(int fieldNumber)
{
    return QStringLiteral("%1 %2").arg(LocalizedNames::localizedString("Field")).arg(fieldNumber);
}

bool labelAsksForDate(const QString& label)
{
    return label.contains(QLatin1String("date"), Qt::CaseInsensitive);
}

// The notes as stored: at most the limit, never ending in the first half of a surrogate pair.
QString cutNotes(const QString& notes)
{
    if (notes.size() <= TKDetailsWindowController::kNotesLimit)
        return notes;
    qsizetype end = TKDetailsWindowController::kNotesLimit;
    if (notes.at(end - 1).isHighSurrogate())
        --end;
    return notes.left(end);
}

// "Field 10" as the window shows it: "March 05, 2024" for a stored modification date, other text unchanged.
QString windowModificationDate(const QString& stored)
{
    MediumStyleDate date;
    if (!ParseRecordDate(stored.toUtf8().constData(), &date))
        return stored;
    return QStringLiteral("%1 %2, %3")
        .arg(QString::fromLatin1(EnglishMonthName(date.month)))
        .arg(date.day, 2, 10, QLatin1Char('0'))
        .arg(date.year);
}

std::optional<int> iconNumberOf(const QVariant& value)
{
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!ok || number <= 0)
        return std::nullopt;
    return number;
}

} // namespace

const QString& TKDetailsWindowController::recordTagMessage()
{
    static const QString message = QStringLiteral("Due to security reasons, Tessarin Dadi does not support tags and "
                                                  "scripts in record data. Kindly remove it and save the record.");
    return message;
}

TKDetailsWindowController::TKDetailsWindowController(
    QWidget* parent, TessarinDataBaseWrapper* facade, IconSource* iconSource)
    : QObject(parent)
    , m_facade(facade)
    , m_iconSource(iconSource)
    , m_now([] { return QDateTime::currentDateTime(); })
{
    if (m_iconSource == nullptr) {
        m_ownIconSource = std::make_unique<FacadeIconSource>(facade);
        m_iconSource = m_ownIconSource.get();
    }
    windowDidLoad();
}

TKDetailsWindowController::~TKDetailsWindowController()
{
    delete m_window;
}

TKDetailsWindowController& TKDetailsWindowController::sharedDetailsController()
{
    static TKDetailsWindowController* shared = new TKDetailsWindowController;
    return *shared;
}

TessarinDataBaseWrapper& TKDetailsWindowController::facade() const
{
    return m_facade ? *m_facade : TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
}

QDateTime TKDetailsWindowController::now() const
{
    return m_now();
}

QPushButton* TKDetailsWindowController::makeButton(const QString& name, const QString& title)
{
    auto* button = new QPushButton(title, m_window);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

void TKDetailsWindowController::windowDidLoad()
{
    m_window = new TKDetailWindow(*this, qobject_cast<QWidget*>(parent()));
    m_window->setObjectName(QStringLiteral("DetailsWindowController"));
    m_window->setWindowTitle(tr("Record"));

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    for (int which = 0; which < 2; ++which) {
        m_labelMatrices[which] = new TSNDetailsWindowNSMatrix(kRowsPerMatrix, false, m_window);
        m_labelMatrices[which]->setObjectName(QStringLiteral("labelMatrix%1").arg(which + 1));
        m_valueMatrices[which] = new TSNDetailsWindowNSMatrix(kRowsPerMatrix, true, m_window);
        m_valueMatrices[which]->setObjectName(QStringLiteral("valueMatrix%1").arg(which + 1));
        m_maskMatrices[which] = new TSNDetailsWindowNSMatrix(kRowsPerMatrix, false, m_window);
        m_maskMatrices[which]->setObjectName(QStringLiteral("maskMatrix%1").arg(which + 1));
        m_maskMatrices[which]->setFixedWidth(14);
        connect(m_valueMatrices[which], &TSNDetailsWindowNSMatrix::action, this,
            &TKDetailsWindowController::editFeildMatrixAction);
        connect(m_valueMatrices[which], &TSNDetailsWindowNSMatrix::cellChosen, this,
            [this, which](int row) { m_chosenValueField = which * kRowsPerMatrix + row + 1; });
        auto* dates = new QVBoxLayout;
        dates->setSpacing(4);
        for (int row = 0; row < kRowsPerMatrix; ++row) {
            const int field = which * kRowsPerMatrix + row + 1;
            QPushButton* button = makeButton(QStringLiteral("dateButton%1").arg(field), QStringLiteral("…"));
            button->setToolTip(tr("Choose a date"));
            button->setFixedWidth(28);
            button->hide();
            connect(button, &QPushButton::clicked, this, [this, field] { displayDatePickerWindow(field); });
            m_dateButtons[std::size_t(field - 1)] = button;
            // The button keeps its row's place while hidden.
            QSizePolicy policy = button->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            button->setSizePolicy(policy);
            dates->addWidget(button);
        }
        const int column = which * 4;
        fields->addWidget(m_labelMatrices[which], 0, column);
        fields->addWidget(m_valueMatrices[which], 0, column + 1);
        fields->addWidget(m_maskMatrices[which], 0, column + 2);
        fields->addLayout(dates, 0, column + 3);
        fields->setColumnStretch(column + 1, 1);
        for (int row = 0; row < kRowsPerMatrix; ++row)
            m_labelMatrices[which]->cellAtRow(row)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    setWidgetTexts();
    // The modification date is shown, never edited.
    valueCell(kFieldCount)->setReadOnly(true);
    labelCell(kFieldCount)->setText(LocalizedNames::localizedString(kDateModLabel));

    m_typePopup = new QComboBox(m_window);
    m_typePopup->setObjectName(QStringLiteral("typePopup"));
    m_categoryPopup = new QComboBox(m_window);
    m_categoryPopup->setObjectName(QStringLiteral("categoryPopup"));
    connect(m_typePopup, &QComboBox::activated, this, [this](int) { changeTypeSelection(); });

    m_iconButton = makeButton(QStringLiteral("iconButton"), QString());
    m_iconButton->setFixedSize(kWindowIconButtonSide + 8, kWindowIconButtonSide + 8);
    m_iconButton->setIconSize(QSize(kWindowIconButtonSide, kWindowIconButtonSide));
    m_iconButton->setToolTip(tr("Choose an icon"));
    connect(m_iconButton, &QPushButton::clicked, this, &TKDetailsWindowController::displayIconSelectionPanel);

    m_notesView = new TSNNotesTextView(m_window);
    m_notesView->setObjectName(QStringLiteral("notesView"));
    m_notesView->setMinimumHeight(90);

    m_attachmentNameField = new QLineEdit(m_window);
    m_attachmentNameField->setObjectName(QStringLiteral("attachmentNameField"));
    m_attachmentNameField->setReadOnly(true);
    m_attachmentButton = makeButton(QStringLiteral("attachmentButton"), tr("Attach File"));
    connect(m_attachmentButton, &QPushButton::clicked, this, &TKDetailsWindowController::attachdetachFile);
    m_localOnlyCheckBox = new QCheckBox(tr("Local only (never synchronised)"), m_window);
    m_localOnlyCheckBox->setObjectName(QStringLiteral("localOnlyCheckBox"));

    m_autoFillButton = makeButton(QStringLiteral("autoFillButton"), tr("Auto Fill"));
    m_reminderButton = makeButton(QStringLiteral("reminderButton"), tr("Reminder"));
    m_deleteButton = makeButton(QStringLiteral("deleteButton"), tr("Delete"));
    m_duplicateButton = makeButton(QStringLiteral("duplicateButton"), tr("Duplicate"));
    m_printButton = makeButton(QStringLiteral("printButton"), tr("Print"));
    m_customizeButton = makeButton(QStringLiteral("customizeButton"), tr("Customize"));
    m_generatorButton = makeButton(QStringLiteral("generatorButton"), tr("Generate Password"));
    m_cancelButton = makeButton(QStringLiteral("cancelButton"), tr("Cancel"));
    m_okButton = makeButton(QStringLiteral("okButton"), tr("OK"));
    m_okButton->setDefault(true);
    connect(m_autoFillButton, &QPushButton::clicked, this, &TKDetailsWindowController::webLogin);
    connect(m_reminderButton, &QPushButton::clicked, this, &TKDetailsWindowController::setReminder);
    connect(m_deleteButton, &QPushButton::clicked, this, &TKDetailsWindowController::deleteItem);
    connect(m_duplicateButton, &QPushButton::clicked, this, &TKDetailsWindowController::duplicateItem);
    connect(m_printButton, &QPushButton::clicked, this, &TKDetailsWindowController::printRecord);
    connect(m_customizeButton, &QPushButton::clicked, this, &TKDetailsWindowController::displayCustomSettingsPanel);
    connect(m_generatorButton, &QPushButton::clicked, this, &TKDetailsWindowController::displayPasswordSelectionPanel);
    connect(m_cancelButton, &QPushButton::clicked, this, &TKDetailsWindowController::doCancel);
    connect(m_okButton, &QPushButton::clicked, this, &TKDetailsWindowController::doOK);

    auto* header = new QGridLayout;
    header->addWidget(m_iconButton, 0, 0, 2, 1);
    header->addWidget(new QLabel(tr("Type:"), m_window), 0, 1, Qt::AlignRight);
    header->addWidget(m_typePopup, 0, 2);
    header->addWidget(new QLabel(tr("Category:"), m_window), 1, 1, Qt::AlignRight);
    header->addWidget(m_categoryPopup, 1, 2);
    header->setColumnStretch(3, 1);
    header->addWidget(m_customizeButton, 0, 4);
    header->addWidget(m_autoFillButton, 1, 4);

    auto* attachment = new QHBoxLayout;
    attachment->addWidget(new QLabel(tr("Attachment:"), m_window));
    attachment->addWidget(m_attachmentNameField, 1);
    attachment->addWidget(m_attachmentButton);

    auto* tools = new QHBoxLayout;
    tools->addWidget(m_localOnlyCheckBox);
    tools->addStretch();
    tools->addWidget(m_generatorButton);
    tools->addWidget(m_reminderButton);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_deleteButton);
    buttons->addWidget(m_duplicateButton);
    buttons->addWidget(m_printButton);
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);

    auto* layout = new QVBoxLayout(m_window);
    layout->addLayout(header);
    layout->addLayout(fields);
    layout->addWidget(new QLabel(tr("Notes:"), m_window));
    layout->addWidget(m_notesView, 1);
    layout->addLayout(attachment);
    layout->addLayout(tools);
    layout->addLayout(buttons);
    m_window->resize(760, 520);

    // The key-view chain runs from the first value matrix to the second.
    for (int field = 1; field < kFieldCount - 1; ++field)
        QWidget::setTabOrder(valueCell(field), valueCell(field + 1));

    m_datePicker = new QCalendarWidget(m_window);
    m_datePicker->setObjectName(QStringLiteral("datePicker"));
    m_datePicker->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_datePicker->setAutoFillBackground(true);
    // The selection colour lightened toward white, with blue text.
    const QColor selection = m_datePicker->palette().color(QPalette::Highlight);
    const QColor background((selection.red() * 3 + 255 * 7) / 10, (selection.green() * 3 + 255 * 7) / 10,
        (selection.blue() * 3 + 255 * 7) / 10);
    QPalette palette = m_datePicker->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Text, Qt::blue);
    m_datePicker->setPalette(palette);
    m_datePicker->hide();
    connect(m_datePicker, &QCalendarWidget::clicked, this, [this](QDate) { disposeDatePicker(); });
    connect(m_datePicker, &QCalendarWidget::activated, this, [this](QDate) { disposeDatePicker(); });

    m_iconPanel = new IconPanel(m_window, m_facade, m_iconSource);
    // The panel's OK is the window's: the same checks run before it ends.
    disconnect(m_iconPanel->okButton(), &QPushButton::clicked, m_iconPanel, nullptr);
    connect(m_iconPanel->okButton(), &QPushButton::clicked, this, &TKDetailsWindowController::doOK);
    connect(m_iconPanel, &IconPanel::quitRequested, this, [] {
        if (DetailsWindowHost* host = DetailsWindowHost::slot().get())
            host->quitApp();
    });
}

void TKDetailsWindowController::setWidgetTexts()
{
    for (int field = 1; field < kFieldCount; ++field)
        labelCell(field)->setText(resetLabel(field));
}

QLineEdit* TKDetailsWindowController::valueCell(int fieldNumber) const
{
    return m_valueMatrices.at(std::size_t((fieldNumber - 1) / kRowsPerMatrix))
        ->cellAtRow((fieldNumber - 1) % kRowsPerMatrix);
}

QLineEdit* TKDetailsWindowController::labelCell(int fieldNumber) const
{
    return m_labelMatrices.at(std::size_t((fieldNumber - 1) / kRowsPerMatrix))
        ->cellAtRow((fieldNumber - 1) % kRowsPerMatrix);
}

QLineEdit* TKDetailsWindowController::maskCell(int fieldNumber) const
{
    return m_maskMatrices.at(std::size_t((fieldNumber - 1) / kRowsPerMatrix))
        ->cellAtRow((fieldNumber - 1) % kRowsPerMatrix);
}

// --- A run ---

std::optional<QVariantMap> TKDetailsWindowController::orderFrontDetailsWindowWithInfo(
    const QVariantMap& info, int* operation)
{
    int code = operation != nullptr ? *operation : kOperationEdit;
    m_deleteRequested = false;
    m_duplicateRequested = false;
    m_duplicateState = false;
    m_iconConfirmed = false;
    m_chosenValueField = 0;
    m_attachmentChanged = false;
    m_chosenAttachmentPath.clear();
    m_customDefinitions.reset();
    m_panelDefinitions.reset();
    m_fieldsPassed = false;
    m_abortRequested = false;
    m_closeRequested = false;

    const bool editing = code != kOperationNew && code != kOperationDuplicate;
    m_deleteButton->setEnabled(editing);
    m_reminderButton->setEnabled(editing);
    const bool openedOnCopy = code == kOperationDuplicate;
    m_duplicateState = openedOnCopy;

    m_currentRecord = info;
    m_typeDefinitions = definitionsForType(info.value(kRecordTypeUID).toString());
    setCustomizing(info.contains(kRecordCustomFields));
    clearWindow();
    initUIFromDictionary(m_currentRecord);
    m_valueMatrices[0]->selectCellAtRow(0);

    m_visible = true;
    bool stopped = false;
    for (;;) {
        QTimer::singleShot(0, this, [this] { Q_EMIT windowRunStarted(); });
        const int response = ModalSession::run(*m_window);
        if (m_abortRequested)
            break;
        if (m_closeRequested) {
            m_closeRequested = false;
            // A refused text keeps the window up: the run starts again with everything as it was.
            if (!closeMayEndRun())
                continue;
            stopped = true;
            break;
        }
        stopped = response == ModalSession::kModalResponseStop;
        break;
    }

    std::optional<QVariantMap> result;
    if (stopped) {
        if (m_fieldsPassed)
            result = itemDictionaryFromUIWithCustomInfo(ownCustomFields());
        m_fieldsPassed = false;
        // A run opened on a copy answers a copy, as one that made it with Duplicate does.
        code = m_duplicateRequested || openedOnCopy ? kResultDuplicated : kResultOK;
    } else if (m_deleteRequested && !m_abortRequested) {
        code = kResultDeleted;
    }
    hidePicker();
    m_window->hide();
    m_visible = false;
    setCustomizing(false);
    if (operation != nullptr)
        *operation = code;
    return result;
}

void TKDetailsWindowController::abortAndOrderOut()
{
    if (!m_visible)
        return;
    m_abortRequested = true;
    ModalSession::abortModal();
    m_window->hide();
}

bool TKDetailsWindowController::closeMayEndRun()
{
    if (!m_fieldsPassed)
        return true;
    // An icon-panel OK passed the checks earlier; whatever was typed since must pass them too.
    if (passesRecordTextChecks(itemDictionaryFromUIWithCustomInfo(ownCustomFields())))
        return true;
    m_fieldsPassed = false;
    return false;
}

void TKDetailsWindowController::windowWillClose()
{
    m_closeRequested = true;
}

void TKDetailsWindowController::clearWindow()
{
    m_notesView->clear();
    for (int field = 1; field <= kFieldCount; ++field) {
        if (field < kFieldCount)
            labelCell(field)->setText(resetLabel(field));
        valueCell(field)->clear();
        maskCell(field)->clear();
    }
}

QVariantMap TKDetailsWindowController::definitionsForType(const QString& typeUID) const
{
    QVariantMap definitions;
    if (facade().propertiesForType(typeUID, &definitions) != FacadeResult::Success)
        (void)facade().propertiesForType(kUnfiledUIDText, &definitions);
    return definitions;
}

void TKDetailsWindowController::reloadPopups(const QVariantMap& record)
{
    const auto fill = [](QComboBox* popup, const QVariantList& items, const QString& selectedTitle) {
        popup->clear();
        for (const QVariant& item : items) {
            const QVariantMap entry = item.toMap();
            popup->addItem(entry.value(kItemName).toString(), entry.value(kItemUID));
        }
        popup->setCurrentIndex(std::max(0, popup->findText(selectedTitle)));
    };
    fill(m_categoryPopup, facade().categories(),
        facade().categoryNameWithUID(record.value(kRecordCategoryUID).toString()));
    fill(m_typePopup, facade().types(), facade().typeNameWithUID(record.value(kRecordTypeUID).toString()));
    m_previousTypePosition = m_typePopup->currentIndex();
}

void TKDetailsWindowController::initUIFromDictionary(const QVariantMap& record)
{
    reloadPopups(record);
    m_autoFillButton->setVisible(record.value(kRecordTypeUID).toString() == TSNUID::kWebLoginUID);
    if (record.contains(kRecordNote))
        m_notesView->setPlainText(record.value(kRecordNote).toString());
    const QString modified = record.value(fieldKey(kFieldCount - 1)).toString();
    if (!modified.isEmpty())
        valueCell(kFieldCount)->setText(windowModificationDate(modified));

    const QVariantMap definitions =
        record.contains(kRecordCustomFields) ? record.value(kRecordCustomFields).toMap() : m_typeDefinitions;
    std::optional<int> icon = iconNumberOf(record.value(kItemIconID));
    if (!icon)
        icon = iconNumberOf(m_typeDefinitions.value(kItemIconID));
    showIcon(icon);
    for (int field = 1; field < kFieldCount; ++field)
        if (record.contains(fieldKey(field - 1)))
            valueCell(field)->setText(record.value(fieldKey(field - 1)).toString());
    applyFieldDefinitions(definitions, true);

    const QString attachmentName = record.value(kKeyAttachment).toMap().value(kAttachmentName).toString();
    m_attachmentNameField->setText(attachmentName);
    setAttachmentButtonRemoves(!attachmentName.isEmpty());
    m_localOnlyCheckBox->setChecked(record.value(kRecordIsLocalOnly).toInt() != 0);
}

void TKDetailsWindowController::applyFieldDefinitions(const QVariantMap& definitions, bool resetEmptyLabels)
{
    for (int field = 1; field <= kFieldCount; ++field) {
        const QVariantMap definition = definitions.value(fieldKey(field - 1)).toMap();
        const bool masked = definition.value(kFieldMask).toInt() != 0;
        maskCell(field)->setText(masked ? QStringLiteral("*") : QString());
        // The modification date keeps its own label and has no date button.
        if (field == kFieldCount)
            continue;
        // A masked value is not left readable on screen; it shows while it is being edited.
        valueCell(field)->setEchoMode(masked ? QLineEdit::PasswordEchoOnEdit : QLineEdit::Normal);
        const QString label = definition.value(kFieldName).toString().trimmed();
        if (!label.isEmpty())
            labelCell(field)->setText(label);
        else if (resetEmptyLabels)
            labelCell(field)->setText(resetLabel(field));
        dateButton(field)->setVisible(labelAsksForDate(labelCell(field)->text()));
    }
}

void TKDetailsWindowController::updateUIWithMaskInfo(const QVariantMap& definitions)
{
    applyFieldDefinitions(definitions, false);
}

QVariantMap TKDetailsWindowController::typeDefinitionsOfSelectedType() const
{
    return definitionsForType(m_typePopup->currentData().toString());
}

void TKDetailsWindowController::showIcon(std::optional<int> number)
{
    m_iconNumber = number;
    if (!number) {
        m_iconButton->setIcon(QIcon());
        return;
    }
    QImage image;
    if (*number <= TKImageMatrix::kMaxIcons) {
        image = m_iconSource->standardIcon(*number);
    } else if (const std::optional<NamedIcon> custom = m_iconSource->customIcon(*number)) {
        image = custom->image;
    }
    m_iconButton->setIcon(QPixmap::fromImage(image.isNull()
            ? image
            : image.scaled(m_iconButton->iconSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

std::optional<QVariantMap> TKDetailsWindowController::ownCustomFields() const
{
    if (!m_currentRecord.contains(kRecordCustomFields))
        return std::nullopt;
    return m_currentRecord.value(kRecordCustomFields).toMap();
}

// --- OK, Cancel, Delete, Duplicate ---

bool TKDetailsWindowController::passesRecordTextChecks(const QVariantMap& record) const
{
    QStringList texts;
    for (int field = 0; field < kFieldCount; ++field)
        texts.append(record.value(fieldKey(field)).toString());
    texts.append(record.value(kRecordNote).toString());
    for (const QString& text : std::as_const(texts)) {
        if (!TextChecks::checkForString(text)) {
            TKRunAlertPanel(LocalizedNames::localizedString("Error!"), recordTagMessage(), tr("OK"));
            return false;
        }
    }
    return true;
}

void TKDetailsWindowController::doOK()
{
    m_iconConfirmed = true;
    const QVariantMap record = itemDictionaryFromUIWithCustomInfo(ownCustomFields());
    if (!passesRecordTextChecks(record))
        return;
    m_fieldsPassed = true;
    if (!m_iconPanelRunning && m_notesView->toPlainText().size() > kNotesLimit)
        TKRunAlertPanel(
            kProductAlertTitle, tr("The Note Field was truncated to %1 characters.").arg(kNotesLimit), tr("OK"));
    ModalSession::stopModal();
}

void TKDetailsWindowController::doCancel()
{
    ModalSession::abortModal();
}

void TKDetailsWindowController::deleteItem()
{
    m_deleteRequested = true;
    ModalSession::abortModal();
}

void TKDetailsWindowController::duplicateItem()
{
    m_deleteButton->setEnabled(false);
    m_reminderButton->setEnabled(false);
    m_duplicateRequested = true;
    if (m_duplicateState) {
        // The copy on screen is stored now; it passes the same checks as at OK.
        const QVariantMap copy = itemDictionaryFromUIWithCustomInfo(ownCustomFields());
        if (!passesRecordTextChecks(copy))
            return;
        if (facade().addNewItem(copy) != FacadeResult::Success) {
            TKRunAlertPanel(kProductAlertTitle, tr("The copy could not be saved to the database."), tr("OK"));
            return;
        }
        if (DetailsWindowHost* host = DetailsWindowHost::slot().get())
            host->recordDuplicated(copy);
    }
    const QString name = valueCell(1)->text() + QLatin1Char(' ') + LocalizedNames::localizedString("Copy");
    valueCell(1)->setText(name);
    m_currentRecord.insert(fieldKey(0), name);
    m_duplicateState = true;
}

// --- The type ---

void TKDetailsWindowController::changeTypeSelection()
{
    const int position = m_typePopup->currentIndex();
    if (position == m_previousTypePosition)
        return;
    m_previousTypePosition = position;
    const QString typeUID = m_typePopup->currentData().toString();
    m_typeDefinitions = definitionsForType(typeUID);
    m_currentRecord.remove(kRecordCustomFields);
    setCustomizing(false);
    m_customDefinitions.reset();
    m_autoFillButton->setVisible(typeUID == TSNUID::kWebLoginUID);
    showIcon(iconNumberOf(m_typeDefinitions.value(kItemIconID)));
    applyFieldDefinitions(m_typeDefinitions, true);
}

// --- The record built from the window ---

QVariantMap TKDetailsWindowController::itemDictionaryFromUIWithCustomInfo(
    const std::optional<QVariantMap>& customInfo) const
{
    QVariantMap record;
    record.insert(kRecordCategoryUID, m_categoryPopup->currentData().toString());
    record.insert(kRecordTypeUID, m_typePopup->currentData().toString());
    for (int field = 1; field < kFieldCount; ++field)
        record.insert(fieldKey(field - 1), valueCell(field)->text());
    record.insert(kRecordCategory, m_categoryPopup->currentText());
    record.insert(kRecordType, m_typePopup->currentText());
    record.insert(kRecordIsLocalOnly, m_localOnlyCheckBox->isChecked() ? 1 : 0);
    const QDateTime moment = now();
    record.insert(fieldKey(kFieldCount - 1), QString::fromStdString(FormatRecordDate(moment.toSecsSinceEpoch())));
    record.insert(kRecordNote, cutNotes(m_notesView->toPlainText()));
    if (m_iconNumber)
        record.insert(kItemIconID, *m_iconNumber);
    if (m_customizing) {
        if (m_customDefinitions)
            record.insert(kRecordCustomFields, *m_customDefinitions);
        else if (customInfo)
            record.insert(kRecordCustomFields, *customInfo);
    }
    const QVariantMap attachment = attachmentInfo();
    if (!attachment.isEmpty())
        record.insert(kKeyAttachment, attachment);
    record.insert(kItemTimestamp, double(moment.toMSecsSinceEpoch()) / 1000.0);
    return record;
}

QVariantMap TKDetailsWindowController::attachmentInfo() const
{
    const QVariantMap opened = m_currentRecord.value(kKeyAttachment).toMap();
    const QString name = m_attachmentNameField->text();
    QVariantMap info;
    if (m_attachmentChanged) {
        if (!m_chosenAttachmentPath.isEmpty())
            info.insert(kAttachmentPath, m_chosenAttachmentPath);
        info.insert(kAttachmentName, name);
    } else if (name.isEmpty()) {
        return {};
    } else {
        info.insert(kAttachmentName, name);
        // A copy takes the source record's stored file with it.
        if (m_duplicateState)
            info.insert(kDuplicateAttachment, m_currentRecord.value(kRecordUniqueID).toString());
    }
    for (const QString& key : {kAttachmentPasskey, kAttachmentSize})
        if (opened.contains(key))
            info.insert(key, opened.value(key));
    return info;
}
