#include "editors/CustomFieldsPanel.h"

#include "editors/IconPanel.h"
#include "editors/TextChecks.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/LocalizedNames.h"
#include "platform/AlertPresenter.h"
#include "widgets/ImageAspectFit.h"
#include "widgets/ModalSession.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kIconButtonSide = 56;
constexpr int kIconSide = 48;
constexpr int kLabelCellWidth = 170;
// The name of an icon number on the icon button, as the icon panel names its icons.
const QString kIconNamePrefix = QStringLiteral("Icon");

// Field 10 holds the modification date: its label is fixed.
QString dateModLabel()
{
    return LocalizedNames::localizedString(kDateModLabel);
}

QString genericLabel(int field)
{
    return field == kFieldCount ? dateModLabel() : LocalizedNames::fieldLabel(field);
}

} // namespace

CustomFieldsPanel::CustomFieldsPanel(QWidget* parent, TessarinDataBaseWrapper* facade)
    : QDialog(parent)
    , m_facade(facade)
{
    setObjectName(QStringLiteral("customFieldsPanel"));
    setWindowTitle(tr("Customize Fields"));
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);

    m_typeNameLabel = new QLabel(tr("Type Name:"), this);
    m_typeNameLabel->setObjectName(QStringLiteral("typeNameLabel"));
    m_typeNameField = new QLineEdit(this);
    m_typeNameField->setObjectName(QStringLiteral("typeNameField"));
    m_typeNameLabel->setBuddy(m_typeNameField);
    m_iconButton = new QPushButton(this);
    m_iconButton->setObjectName(QStringLiteral("customIconButton"));
    m_iconButton->setToolTip(tr("Choose Icon"));
    m_iconButton->setFixedSize(kIconButtonSide, kIconButtonSide);
    m_iconButton->setIconSize(QSize(kIconSide, kIconSide));
    m_iconButton->setAutoDefault(false);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(m_typeNameLabel);
    nameRow->addWidget(m_typeNameField, 1);
    nameRow->addSpacing(12);
    nameRow->addWidget(m_iconButton);

    auto* grids = new QHBoxLayout;
    grids->addWidget(makeFieldGrid(1, 5));
    grids->addSpacing(18);
    grids->addWidget(makeFieldGrid(6, kFieldCount));

    m_resetButton = new QPushButton(tr("Reset"), this);
    m_resetButton->setObjectName(QStringLiteral("resetButton"));
    m_resetButton->setAutoDefault(false);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setAutoDefault(false);
    m_okButton = new QPushButton(tr("OK"), this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_resetButton);
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(12);
    // The panel fits its content in both modes: hidden controls leave no gap.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(nameRow);
    layout->addLayout(grids);
    layout->addLayout(buttons);

    connect(m_okButton, &QPushButton::clicked, this, &CustomFieldsPanel::customSettingsOK);
    connect(m_cancelButton, &QPushButton::clicked, this, &CustomFieldsPanel::customSettingsCancel);
    connect(m_resetButton, &QPushButton::clicked, this, &CustomFieldsPanel::customSettingsReset);
    connect(m_iconButton, &QPushButton::clicked, this, &CustomFieldsPanel::chooseIcon);

    setRecordMode(false);
    resetCustomSettingsUI();
}

QWidget* CustomFieldsPanel::makeFieldGrid(int firstField, int lastField)
{
    auto* grid = new QWidget(this);
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(10);
    layout->addWidget(new QLabel(tr("Field Label"), grid), 0, 0);
    layout->addWidget(new QLabel(tr("Mask"), grid), 0, 1, Qt::AlignHCenter);
    for (int field = firstField; field <= lastField; ++field) {
        auto* cell = new QLineEdit(grid);
        cell->setObjectName(QStringLiteral("labelCell%1").arg(field));
        cell->setMinimumWidth(kLabelCellWidth);
        auto* mask = new QCheckBox(grid);
        mask->setObjectName(QStringLiteral("maskBox%1").arg(field));
        mask->setAccessibleName(tr("Mask Field %1").arg(field));
        const int row = field - firstField + 1;
        layout->addWidget(cell, row, 0);
        layout->addWidget(mask, row, 1, Qt::AlignHCenter);
        m_labelCells.append(cell);
        m_maskBoxes.append(mask);
    }
    return grid;
}

TessarinDataBaseWrapper& CustomFieldsPanel::facade() const
{
    return m_facade ? *m_facade : TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
}

void CustomFieldsPanel::setRecordMode(bool recordMode)
{
    m_recordMode = recordMode;
    m_typeNameField->setVisible(!recordMode);
    m_typeNameLabel->setVisible(!recordMode);
    m_iconButton->setVisible(!recordMode);
    m_resetButton->setVisible(recordMode);
}

void CustomFieldsPanel::setIconNumber(int number)
{
    m_iconNumber = number;
    const QImage image = facade().getImageFromIconIndex(number);
    m_iconButton->setIcon(QIcon(QPixmap::fromImage(aspectFit(image, QSize(kIconSide, kIconSide)))));
}

void CustomFieldsPanel::initUIControlsWithInfo(const QVariantMap& definitions)
{
    // A name left from an earlier run must not pass as this one's.
    m_typeNameField->setText(definitions.value(kItemName).toString());
    for (int field = 1; field <= kFieldCount; ++field) {
        const QVariantMap descriptor = definitions.value(fieldKey(field - 1)).toMap();
        const QString label = descriptor.value(kFieldName).toString();
        labelCell(field)->setText(field == kFieldCount || label.isEmpty() ? genericLabel(field) : label);
        maskBox(field)->setChecked(descriptor.value(kFieldMask).toInt() != 0);
    }
    const int icon = definitions.value(kItemIconID).toInt();
    setIconNumber(definitions.contains(kItemIconID) && icon > 0 ? icon : kDefaultIcon);
}

void CustomFieldsPanel::resetCustomSettingsUI()
{
    m_typeNameField->clear();
    for (int field = 1; field <= kFieldCount; ++field) {
        labelCell(field)->setText(genericLabel(field));
        maskBox(field)->setChecked(false);
    }
    setIconNumber(kDefaultIcon);
}

QVariantMap CustomFieldsPanel::typeDictionaryFromUI() const
{
    QVariantMap dictionary;
    if (!m_recordMode) {
        dictionary.insert(kItemName, m_typeNameField->text());
        dictionary.insert(kItemIconID, m_iconNumber);
    }
    for (int field = 1; field <= kFieldCount; ++field) {
        const QString text = labelCell(field)->text();
        dictionary.insert(fieldKey(field - 1),
            QVariantMap{{kFieldName, text.isEmpty() ? LocalizedNames::fieldLabel(field) : text},
                {kFieldMask, maskBox(field)->isChecked() ? 1 : 0}});
    }
    dictionary.insert(kItemTimestamp, double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
    return dictionary;
}

bool CustomFieldsPanel::passesChecks(const QVariantMap& dictionary) const
{
    QStringList texts;
    for (int field = 1; field <= kFieldCount; ++field)
        texts.append(dictionary.value(fieldKey(field - 1)).toMap().value(kFieldName).toString());
    if (!m_recordMode)
        texts.append(dictionary.value(kItemName).toString());
    for (const QString& text : std::as_const(texts)) {
        if (!TextChecks::checkForString(text)) {
            TKRunAlertPanel(tr("Error!"), kTagsMessage, tr("OK"));
            return false;
        }
    }
    if (!m_recordMode && dictionary.value(kItemName).toString().isEmpty()) {
        TKRunAlertPanel(QString(), kNoNameMessage, tr("OK"));
        return false;
    }
    return true;
}

std::optional<QVariantMap> CustomFieldsPanel::run(const std::optional<QVariantMap>& definitions)
{
    m_accepted.reset();
    if (definitions)
        initUIControlsWithInfo(*definitions);
    else
        resetCustomSettingsUI();
    labelCell(1)->setFocus();
    labelCell(1)->selectAll();
    ModalSession::run(*this);
    // Only an OK that passed leaves a dictionary; every other end keeps the definitions as they were.
    return std::exchange(m_accepted, std::nullopt);
}

void CustomFieldsPanel::customSettingsOK()
{
    const QVariantMap dictionary = typeDictionaryFromUI();
    if (!passesChecks(dictionary))
        return;
    m_accepted = dictionary;
    accept();
}

void CustomFieldsPanel::customSettingsCancel()
{
    m_accepted.reset();
    reject();
}

void CustomFieldsPanel::customSettingsReset()
{
    initUIControlsWithInfo(m_resetInfo);
}

void CustomFieldsPanel::chooseIcon()
{
    if (!m_iconPanel)
        m_iconPanel = new IconPanel(this, m_facade);
    const std::optional<NamedIcon> chosen = m_iconPanel->runForIcon(m_iconNumber);
    if (!chosen || !chosen->name.startsWith(kIconNamePrefix))
        return;
    bool isNumber = false;
    const int number = chosen->name.mid(kIconNamePrefix.size()).toInt(&isNumber);
    if (isNumber && number > 0)
        setIconNumber(number);
}
