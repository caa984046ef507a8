#include "app/ImportExportPanels.h"

#include "app/MailPanels.h"

#include "exchange/SQRFImportSummary.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

namespace Keys = SQRFImportSummary;

struct SummaryRow {
    const char* title;
    const QString& in;
    const QString& added;
    const QString& updated;
    const QString& refused;
};

const SummaryRow kSummaryRows[] = {
    {QT_TRANSLATE_NOOP("ImportExportPanels", "Records"), Keys::kRecordsIn, Keys::kRecordsAdded, Keys::kRecordsUpdated,
        Keys::kRecordsRefused},
    {QT_TRANSLATE_NOOP("ImportExportPanels", "Attachments"), Keys::kAttachmentsIn, Keys::kAttachmentsAdded,
        Keys::kAttachmentsUpdated, Keys::kAttachmentsRefused},
    {QT_TRANSLATE_NOOP("ImportExportPanels", "Categories"), Keys::kCategoriesIn, Keys::kCategoriesAdded,
        Keys::kCategoriesUpdated, Keys::kCategoriesRefused},
    {QT_TRANSLATE_NOOP("ImportExportPanels", "Types"), Keys::kTypesIn, Keys::kTypesAdded, Keys::kTypesUpdated,
        Keys::kTypesRefused},
    {QT_TRANSLATE_NOOP("ImportExportPanels", "User Icons"), Keys::kIconsIn, Keys::kIconsAdded, Keys::kIconsUpdated,
        Keys::kIconsRefused},
};

QString tr(const char* text)
{
    return QCoreApplication::translate("ImportExportPanels", text);
}

} // namespace

ExchangePanel::ExchangePanel(QWidget* parent, const QString& objectName, const QString& title, const QString& message)
    : QDialog(parent)
    , m_message(new QLabel(message))
{
    setObjectName(objectName);
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    m_message->setWordWrap(true);
    m_message->setMinimumWidth(320);
    layout->addWidget(m_message);
    m_body = new QVBoxLayout();
    layout->addLayout(m_body);
}

QLineEdit* ExchangePanel::addPasswordField(const QString& objectName, const QString& label)
{
    auto* field = new QLineEdit();
    field->setObjectName(objectName);
    field->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout();
    form->addRow(label, field);
    static_cast<QVBoxLayout*>(m_body)->addLayout(form);
    return field;
}

void ExchangePanel::addButtons(const QString& okTitle, bool withCancel)
{
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    if (withCancel) {
        m_cancel = new QPushButton(tr("Cancel"));
        buttons->addWidget(m_cancel);
        connect(m_cancel, &QPushButton::clicked, this, &ExchangePanel::cancelClicked);
    }
    m_ok = new QPushButton(okTitle.isEmpty() ? tr("OK") : okTitle);
    m_ok->setDefault(true);
    buttons->addWidget(m_ok);
    connect(m_ok, &QPushButton::clicked, this, &ExchangePanel::okClicked);
    static_cast<QVBoxLayout*>(layout())->addLayout(buttons);
}

ImportExportPanels::ImportExportPanels(QWidget* parent)
    : m_ownsPanels(parent == nullptr)
{
    importSQRFPasswordPanel = new ExchangePanel(parent, QStringLiteral("importSQRFPasswordPanel"), tr("Import sQRF"),
        tr("Enter the password the sQRF file was exported with."));
    txtSqrfPassword = importSQRFPasswordPanel->addPasswordField(QStringLiteral("txtSqrfPassword"), tr("Password:"));
    btnOverwrite = new QCheckBox(tr("Overwrite the records this file holds"));
    btnOverwrite->setObjectName(QStringLiteral("btnOverwrite"));
    importSQRFPasswordPanel->body()->addWidget(btnOverwrite);
    importSQRFPasswordPanel->addButtons();

    mqrfImportPasswordPanel =
        new ExchangePanel(parent, QStringLiteral("mqrfImportPasswordPanel"), QString(), QString());
    prepareImportPasswordPanel(ImportPasswordUse::Import);
    mqrfImportPasswordField =
        mqrfImportPasswordPanel->addPasswordField(QStringLiteral("mqrfImportPasswordField"), tr("Password:"));
    mqrfImportPasswordPanel->addButtons();

    mqrfExportPasswordPanel =
        new ExchangePanel(parent, QStringLiteral("mqrfExportPasswordPanel"), QString(), QString());
    prepareExportPasswordPanel(ExportPasswordUse::Export);
    mqrfExportNewPasswordField =
        mqrfExportPasswordPanel->addPasswordField(QStringLiteral("mqrfExportNewPasswordField"), tr("Password:"));
    mqrfExportConfirmPasswordField =
        mqrfExportPasswordPanel->addPasswordField(QStringLiteral("mqrfExportConfirmPasswordField"), tr("Confirm:"));
    mqrfExportPasswordPanel->addButtons();
    // A sheet: modal to the main window only.
    mqrfExportPasswordPanel->setWindowModality(Qt::WindowModal);

    mImportedItemsPanel =
        new ExchangePanel(parent, QStringLiteral("mImportedItemsPanel"), tr("Imported Items"), QString());
    mImportedItemsLabel = mImportedItemsPanel->message();
    mImportedItemsLabel->setObjectName(QStringLiteral("mImportedItemsLabel"));
    mImportedItemsTable = new QListView();
    mImportedItemsTable->setObjectName(QStringLiteral("mImportedItemsTable"));
    mImportedItemsTable->setMinimumSize(320, 200);
    // One line of text each: laying out tens of thousands of names must not measure every one, and a list model
    // holds them without an item object per name.
    mImportedItemsTable->setUniformItemSizes(true);
    mImportedItemsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mImportedItemsTable->setModel(new QStringListModel(mImportedItemsTable));
    mImportedItemsPanel->body()->addWidget(mImportedItemsTable);
    mImportedItemsPanel->addButtons(tr("Close"), false);
    mImportedItemsPanel->setWindowModality(Qt::WindowModal);

    mImportedSQRFItemsPanel = new ExchangePanel(
        parent, QStringLiteral("mImportedSQRFItemsPanel"), tr("Imported Items"), tr("The sQRF file was imported."));
    mImportedSQRFItemsTable = new QTableWidget(int(std::size(kSummaryRows)), 4);
    mImportedSQRFItemsTable->setObjectName(QStringLiteral("mImportedSQRFItemsTable"));
    mImportedSQRFItemsTable->setHorizontalHeaderLabels({QString(), tr("In File"), tr("Added"), tr("Updated")});
    mImportedSQRFItemsTable->verticalHeader()->hide();
    mImportedSQRFItemsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mImportedSQRFItemsTable->setSelectionMode(QAbstractItemView::NoSelection);
    mImportedSQRFItemsTable->setFocusPolicy(Qt::NoFocus);
    mImportedSQRFItemsTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    mImportedSQRFItemsTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    mImportedSQRFItemsTable->horizontalHeader()->setMinimumSectionSize(90);
    mImportedSQRFItemsTable->setMinimumWidth(440);
    mImportedSQRFItemsTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mImportedSQRFItemsTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mImportedSQRFItemsPanel->body()->addWidget(mImportedSQRFItemsTable);
    mImportedSQRFRefusedLabel = new QLabel();
    mImportedSQRFRefusedLabel->setObjectName(QStringLiteral("mImportedSQRFRefusedLabel"));
    mImportedSQRFRefusedLabel->setWordWrap(true);
    mImportedSQRFItemsPanel->body()->addWidget(mImportedSQRFRefusedLabel);
    mImportedSQRFItemsPanel->addButtons(tr("Close"), false);
    mImportedSQRFItemsPanel->setWindowModality(Qt::WindowModal);

    mOpenPanelAccesoryView = new QWidget();
    mOpenPanelAccesoryView->setObjectName(QStringLiteral("mOpenPanelAccesoryView"));
    auto* accessoryLayout = new QHBoxLayout(mOpenPanelAccesoryView);
    mExportAttachments = new QCheckBox(tr("Export attachments"));
    mExportAttachments->setObjectName(QStringLiteral("mExportAttachments"));
    accessoryLayout->addWidget(mExportAttachments);
    accessoryLayout->addStretch(1);

    mqRFEmailAttachment = new QCheckBox(tr("Attach attachments"));
    mqRFEmailAttachment->setObjectName(QStringLiteral("mqRFEmailAttachment"));
    mqRFEmailAttachment->hide();
    mqRFEmailPanel = new QRFEmailPanel(parent, mqRFEmailAttachment);
}

ImportExportPanels::~ImportExportPanels()
{
    // The panels go with their parent when they have one; the accessory view has none while no panel borrows it.
    if (m_ownsPanels) {
        for (QDialog* panel : std::initializer_list<QDialog*>{importSQRFPasswordPanel, mqrfImportPasswordPanel,
                 mqrfExportPasswordPanel, mImportedItemsPanel, mImportedSQRFItemsPanel, mqRFEmailPanel})
            delete panel;
    }
    if (mOpenPanelAccesoryView->parent() == nullptr)
        delete mOpenPanelAccesoryView;
}

void ImportExportPanels::prepareExportPasswordPanel(ExportPasswordUse use)
{
    if (use == ExportPasswordUse::Backup) {
        mqrfExportPasswordPanel->setWindowTitle(tr("Back Up"));
        mqrfExportPasswordPanel->message()->setText(
            tr("Enter a password to protect the backup. It is needed to restore the backup."));
    } else {
        mqrfExportPasswordPanel->setWindowTitle(tr("Export"));
        mqrfExportPasswordPanel->message()->setText(
            tr("Enter a password to protect the exported file. It is needed to import the file again."));
    }
}

void ImportExportPanels::prepareImportPasswordPanel(ImportPasswordUse use)
{
    if (use == ImportPasswordUse::Restore) {
        mqrfImportPasswordPanel->setWindowTitle(tr("Restore Backup"));
        mqrfImportPasswordPanel->message()->setText(
            tr("This backup is protected. Enter the backup's password to restore it."));
    } else {
        mqrfImportPasswordPanel->setWindowTitle(tr("Import qRF"));
        mqrfImportPasswordPanel->message()->setText(
            tr("This qRF file is protected. Enter the password it was exported with."));
    }
}

void ImportExportPanels::fillImportedItems(const QStringList& names)
{
    static_cast<QStringListModel*>(mImportedItemsTable->model())->setStringList(names);
    mImportedItemsTable->scrollToTop();
    mImportedItemsLabel->setText(tr("%1 items were imported").arg(names.size()));
}

void ImportExportPanels::fillSQRFSummary(const QVariantMap& summary)
{
    int refused = 0;
    int row = 0;
    for (const SummaryRow& entry : kSummaryRows) {
        const QString values[] = {tr(entry.title), summary.value(entry.in).toString(),
            summary.value(entry.added).toString(), summary.value(entry.updated).toString()};
        for (int column = 0; column < 4; ++column) {
            auto* cell = new QTableWidgetItem(values[column]);
            if (column > 0)
                cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            mImportedSQRFItemsTable->setItem(row, column, cell);
        }
        refused += summary.value(entry.refused).toInt();
        ++row;
    }
    mImportedSQRFItemsTable->scrollToTop();
    // Exactly the five rows, without room for a sixth.
    mImportedSQRFItemsTable->resizeRowsToContents();
    int height =
        mImportedSQRFItemsTable->horizontalHeader()->sizeHint().height() + 2 * mImportedSQRFItemsTable->frameWidth();
    for (int each = 0; each < mImportedSQRFItemsTable->rowCount(); ++each)
        height += mImportedSQRFItemsTable->rowHeight(each);
    mImportedSQRFItemsTable->setFixedHeight(height);
    mImportedSQRFRefusedLabel->setText(refused == 1 ? tr("1 item in the file could not be imported.")
                                                    : tr("%1 items in the file could not be imported.").arg(refused));
    mImportedSQRFRefusedLabel->setVisible(refused > 0);
}
