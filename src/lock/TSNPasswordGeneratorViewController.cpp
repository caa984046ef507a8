#include "lock/TSNPasswordGeneratorViewController.h"

#include "facade/TessarinDataBaseWrapper.h"
#include "portable/RandomWord.h"
#include "widgets/TSNButton.h"
#include "widgets/TSNButtonCell.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMutex>
#include <QMutexLocker>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kGeneratorMaxLength = 99;

// The generate button: a rounded blue button with a white title.
std::unique_ptr<TSNButtonCell> generateButtonCell()
{
    auto cell = std::make_unique<TSNButtonCell>();
    cell->setBackgroundColor(QColor(0, 122, 251));
    cell->setBorderColor(QColor(0, 98, 201));
    cell->setCornerRadius(4);
    return cell;
}

} // namespace

TSNPasswordGeneratorViewController::TSNPasswordGeneratorViewController(TessarinDataBaseWrapper* facade, QWidget* parent)
    : QWidget(parent)
    , m_facade(facade)
    , m_maker(defaultPasswordMaker())
{
    setObjectName(QStringLiteral("TSNPasswordGeneratorViewController"));
    auto box = [this](const QString& title, const char* name, void (TSNPasswordGeneratorViewController::*set)(bool)) {
        auto* check = new QCheckBox(title, this);
        check->setObjectName(QString::fromLatin1(name));
        connect(check, &QCheckBox::toggled, this, set);
        return check;
    };
    m_lowerBox = box(tr("Lowercase"), "lowerCaseBox", &TSNPasswordGeneratorViewController::setLowerCase);
    m_upperBox = box(tr("Uppercase"), "upperCaseBox", &TSNPasswordGeneratorViewController::setUpperCase);
    m_numbersBox = box(tr("Numbers"), "numbersBox", &TSNPasswordGeneratorViewController::setNumbers);
    m_specialBox = box(
        tr("Special characters"), "specialCharactersBox", &TSNPasswordGeneratorViewController::setSpecialCharacters);
    m_pronounceableBox =
        box(tr("Pronounceable"), "pronounceableBox", &TSNPasswordGeneratorViewController::setPronounceable);

    m_lengthField = new QSpinBox(this);
    m_lengthField->setObjectName(QStringLiteral("lengthField"));
    m_lengthField->setRange(1, kGeneratorMaxLength);
    connect(
        m_lengthField, qOverload<int>(&QSpinBox::valueChanged), this, &TSNPasswordGeneratorViewController::setLength);

    m_table = makeCandidateList(QStringLiteral("tableView"), this);
    connect(m_table, &QListWidget::itemDoubleClicked, this, &TSNPasswordGeneratorViewController::ok);

    m_generateButton = new TSNButton(this);
    m_generateButton->setObjectName(QStringLiteral("generateButton"));
    m_generateButton->setCell(generateButtonCell());
    m_generateButton->setFontName(QStringLiteral("opensans-regular-webfont"));
    m_generateButton->setFontSize(13);
    m_generateButton->setTitleColor(Qt::white);
    m_generateButton->setTitle(tr("Generate"));
    m_generateButton->setMinimumSize(96, 26);
    connect(m_generateButton, &QPushButton::clicked, this, &TSNPasswordGeneratorViewController::generatePassswords);

    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(m_cancel, &QPushButton::clicked, this, &TSNPasswordGeneratorViewController::cancel);
    m_ok = new QPushButton(tr("OK"), this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &TSNPasswordGeneratorViewController::ok);

    auto* options = new QGridLayout;
    options->addWidget(m_lowerBox, 0, 0);
    options->addWidget(m_upperBox, 0, 1);
    options->addWidget(m_numbersBox, 1, 0);
    options->addWidget(m_specialBox, 1, 1);
    options->addWidget(m_pronounceableBox, 2, 0);
    auto* lengthRow = new QHBoxLayout;
    lengthRow->addWidget(new QLabel(tr("Length:"), this));
    lengthRow->addWidget(m_lengthField);
    lengthRow->addStretch(1);
    options->addLayout(lengthRow, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_generateButton);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(options);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    setMinimumWidth(320);

    loadFlags();
}

TSNPasswordGeneratorViewController& TSNPasswordGeneratorViewController::sharedObject()
{
    // Made once, even when two callers race for the first use.
    static QMutex creation;
    const QMutexLocker lock(&creation);
    static TSNPasswordGeneratorViewController* const shared = new TSNPasswordGeneratorViewController;
    return *shared;
}

Popover& TSNPasswordGeneratorViewController::popover()
{
    static Popover* const shared = [] {
        auto* panel = new Popover;
        sharedObject().setPopover(panel);
        return panel;
    }();
    return *shared;
}

void TSNPasswordGeneratorViewController::setPopover(Popover* popover)
{
    m_popover = popover;
    if (!popover)
        return;
    if (!popover->layout()) {
        auto* layout = new QVBoxLayout(popover);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    popover->layout()->addWidget(this);
}

TessarinDataBaseWrapper& TSNPasswordGeneratorViewController::facade() const
{
    return m_facade ? *m_facade : TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
}

void TSNPasswordGeneratorViewController::showPopoverRelativeToRect(
    const QRect& rect, QWidget& view, Completion onGenerate)
{
    m_onCompletion = std::move(onGenerate);
    loadFlags();
    if (!m_popover && this == &sharedObject())
        popover();
    if (m_popover)
        m_popover->showRelativeTo(rect, view, Popover::kBottomEdge);
}

void TSNPasswordGeneratorViewController::ok()
{
    const std::optional<QString> chosen = selectedCandidate(*m_table, m_passwords);
    if (chosen && m_onCompletion)
        m_onCompletion(*chosen);
    closePopover();
}

void TSNPasswordGeneratorViewController::cancel()
{
    closePopover();
}

void TSNPasswordGeneratorViewController::closePopover()
{
    if (m_popover)
        m_popover->hide();
}

std::uint8_t TSNPasswordGeneratorViewController::generatorFlags() const
{
    unsigned flags = 0;
    if (m_lowerCase)
        flags |= kRandomWordLowerCase;
    if (m_upperCase)
        flags |= kRandomWordUpperCase;
    if (m_numbers)
        flags |= kRandomWordDigits;
    if (m_specialCharacters)
        flags |= kRandomWordSymbols;
    // Pronounceable syllables would leave the symbols out.
    if (m_pronounceable && !m_specialCharacters)
        flags |= kRandomWordPronounceable;
    return static_cast<std::uint8_t>(flags);
}

void TSNPasswordGeneratorViewController::generatePassswords()
{
    m_passwords.clear();
    if (m_lowerCase || m_upperCase || m_numbers || m_specialCharacters)
        m_passwords = makeCandidates(m_maker, generatorFlags(), m_length);
    showCandidates(*m_table, m_passwords);
    Q_EMIT passwordsChanged();
}

void TSNPasswordGeneratorViewController::refreshGenerateButton()
{
    m_generateButton->setEnabled(m_lowerCase || m_upperCase || m_numbers || m_specialCharacters);
}

void TSNPasswordGeneratorViewController::loadFlags()
{
    const std::uint8_t stored = facade().passwordGeneratorFlags(nullptr);
    const int length = facade().passwordGeneratorLength(nullptr);
    m_loading = true;
    setLowerCase((stored & kRandomWordLowerCase) != 0);
    setUpperCase((stored & kRandomWordUpperCase) != 0);
    setNumbers((stored & kRandomWordDigits) != 0);
    setSpecialCharacters((stored & kRandomWordSymbols) != 0);
    setPronounceable((stored & kRandomWordPronounceable) != 0);
    setLength(length);
    m_loading = false;
    optionChanged();
}

void TSNPasswordGeneratorViewController::optionChanged()
{
    showOptions();
    if (m_loading)
        return;
    generatePassswords();
    refreshGenerateButton();
}

void TSNPasswordGeneratorViewController::showOptions()
{
    const QSignalBlocker lower(m_lowerBox);
    const QSignalBlocker upper(m_upperBox);
    const QSignalBlocker numbers(m_numbersBox);
    const QSignalBlocker special(m_specialBox);
    const QSignalBlocker pronounceable(m_pronounceableBox);
    const QSignalBlocker length(m_lengthField);
    m_lowerBox->setChecked(m_lowerCase);
    m_upperBox->setChecked(m_upperCase);
    m_numbersBox->setChecked(m_numbers);
    m_specialBox->setChecked(m_specialCharacters);
    m_pronounceableBox->setChecked(m_pronounceable);
    m_lengthField->setValue(m_length);
}

void TSNPasswordGeneratorViewController::setOption(
    bool& option, bool on, void (TSNPasswordGeneratorViewController::*changed)(bool))
{
    if (option == on)
        return;
    option = on;
    Q_EMIT(this->*changed)(on);
    optionChanged();
}

void TSNPasswordGeneratorViewController::setLength(int length)
{
    const int held = std::clamp(length, 1, kGeneratorMaxLength);
    if (held == m_length)
        return;
    m_length = held;
    Q_EMIT lengthChanged(held);
    optionChanged();
}

void TSNPasswordGeneratorViewController::setLowerCase(bool on)
{
    setOption(m_lowerCase, on, &TSNPasswordGeneratorViewController::lowerCaseChanged);
}

void TSNPasswordGeneratorViewController::setUpperCase(bool on)
{
    setOption(m_upperCase, on, &TSNPasswordGeneratorViewController::upperCaseChanged);
}

void TSNPasswordGeneratorViewController::setNumbers(bool on)
{
    setOption(m_numbers, on, &TSNPasswordGeneratorViewController::numbersChanged);
}

void TSNPasswordGeneratorViewController::setSpecialCharacters(bool on)
{
    setOption(m_specialCharacters, on, &TSNPasswordGeneratorViewController::specialCharactersChanged);
}

void TSNPasswordGeneratorViewController::setPronounceable(bool on)
{
    setOption(m_pronounceable, on, &TSNPasswordGeneratorViewController::pronounceableChanged);
}
