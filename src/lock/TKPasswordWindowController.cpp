#include "lock/TKPasswordWindowController.h"

#include "facade/TessarinDataBaseWrapper.h"
#include "lock/PasswordStrength.h"
#include "lock/TKPasswordStrengthMeter.h"
#include "portable/RandomWord.h"
#include "widgets/ModalSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWindow>

namespace {

constexpr int kSymbolsColumn = 3;
constexpr int kInternationalColumn = 4;
constexpr int kMaxLength = 99;

struct Preset {
    std::array<bool, TKPasswordWindowController::kClassCount> classes;
    bool pronounceable;
    bool pronounceableEnabled;
};

// The presets of the strength pop-up, by item.
constexpr std::array<Preset, 3> kPresets{{
    {{true, true, true, true, true}, false, false},
    {{true, false, true, true, false}, true, false},
    {{true, true, true, false, false}, true, true},
}};

} // namespace

TKPasswordWindowController::TKPasswordWindowController(TessarinDataBaseWrapper* facade, QWidget* parent)
    : QDialog(parent)
    , m_facade(facade)
    , m_maker(defaultPasswordMaker())
{
    setObjectName(QStringLiteral("PasswordController"));
    setWindowTitle(tr("Generate Password"));

    m_preset = new QComboBox(this);
    m_preset->setObjectName(QStringLiteral("mpasswordStrength"));
    m_preset->addItems({tr("Strongest: every kind of character"), tr("Strong: pronounceable with symbols"),
        tr("Easy to remember: pronounceable")});

    auto* classes = new QWidget(this);
    classes->setObjectName(QStringLiteral("mcharSet"));
    auto* classGrid = new QGridLayout(classes);
    classGrid->setContentsMargins(0, 0, 0, 0);
    const QString titles[kClassCount] = {
        tr("Lowercase (a-z)"), tr("Uppercase (A-Z)"), tr("Digits (0-9)"), tr("Symbols (!@#)"), tr("International")};
    for (int column = 0; column < kClassCount; ++column) {
        auto* box = new QCheckBox(titles[column], classes);
        box->setObjectName(QStringLiteral("mcharSet%1").arg(column));
        classGrid->addWidget(box, column / 3, column % 3);
        m_classes[static_cast<std::size_t>(column)] = box;
        connect(box, &QCheckBox::clicked, this, &TKPasswordWindowController::characterSetChange);
    }

    m_pronounceable = new QCheckBox(tr("Pronounceable"), this);
    m_pronounceable->setObjectName(QStringLiteral("mIsPronounceable"));
    m_pronounceable->setChecked(true);

    m_length = new QSpinBox(this);
    m_length->setObjectName(QStringLiteral("mpasswordLength"));
    m_length->setRange(1, kMaxLength);

    m_meter = new TKPasswordStrengthMeter(this);
    m_meter->setObjectName(QStringLiteral("mPasswordStrengthIndicator"));

    m_list = makeCandidateList(QStringLiteral("mPasswordList"), this);

    m_generate = new QPushButton(tr("Generate"), this);
    m_generate->setObjectName(QStringLiteral("generateButton"));
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_ok = new QPushButton(tr("OK"), this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setDefault(true);

    auto* presetRow = new QHBoxLayout;
    presetRow->addWidget(new QLabel(tr("Preset:"), this));
    presetRow->addWidget(m_preset, 1);
    auto* optionRow = new QHBoxLayout;
    optionRow->addWidget(m_pronounceable);
    optionRow->addStretch(1);
    optionRow->addWidget(new QLabel(tr("Length:"), this));
    optionRow->addWidget(m_length);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_generate);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(presetRow);
    layout->addWidget(classes);
    layout->addLayout(optionRow);
    layout->addWidget(m_meter);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);

    connect(m_preset, qOverload<int>(&QComboBox::activated), this, &TKPasswordWindowController::strengthChange);
    connect(m_length, qOverload<int>(&QSpinBox::valueChanged), this, &TKPasswordWindowController::lengthChange);
    connect(m_generate, &QPushButton::clicked, this, &TKPasswordWindowController::generatePassword);
    connect(m_ok, &QPushButton::clicked, this, &TKPasswordWindowController::passwordOK);
    connect(m_cancel, &QPushButton::clicked, this, &TKPasswordWindowController::passwordCancel);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &TKPasswordWindowController::passwordOK);
}

TKPasswordWindowController& TKPasswordWindowController::sharedPasswordController()
{
    static TKPasswordWindowController* const shared = [] {
        auto* controller = new TKPasswordWindowController;
        controller->configureUI();
        return controller;
    }();
    return *shared;
}

TessarinDataBaseWrapper& TKPasswordWindowController::facade() const
{
    return m_facade ? *m_facade : TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
}

void TKPasswordWindowController::configureUI()
{
    const std::uint8_t stored = facade().passwordGeneratorFlags(nullptr);
    for (int column = 0; column < kClassCount; ++column)
        classBox(column)->setChecked(stored == kAllClasses || (stored & (1u << column)) != 0);
    const QSignalBlocker quiet(m_length);
    m_length->setValue(facade().passwordGeneratorLength(nullptr));
    updateStrengthIndicator();
}

QString TKPasswordWindowController::displayPasswordGenerationPanel(QWidget* sender)
{
    m_candidates.clear();
    reloadList();
    characterSetChange();

    setWindowModality(Qt::WindowModal);
    QWidget* over = sender ? sender->window() : nullptr;
    if (over && over != this) {
        // Blocks that window only, and stays above it, without becoming its child.
        winId();
        over->winId();
        windowHandle()->setTransientParent(over->windowHandle());
    }
    m_running = true;
    const int response = ModalSession::run(*this);
    m_running = false;

    const QString chosen = response == ModalSession::kModalResponseStop
        ? selectedCandidate(*m_list, m_candidates).value_or(QString())
        : QString();
    hide();
    if (windowHandle())
        windowHandle()->setTransientParent(nullptr);
    m_candidates.clear();
    reloadList();
    return chosen;
}

std::uint8_t TKPasswordWindowController::currentFlags() const
{
    std::uint8_t flags = 0;
    for (int column = 0; column < kClassCount; ++column) {
        if (classBox(column)->isChecked())
            flags = static_cast<std::uint8_t>(flags | (1u << column));
    }
    if (m_pronounceable->isChecked())
        flags = static_cast<std::uint8_t>(flags | kRandomWordPronounceable);
    return flags;
}

std::uint8_t TKPasswordWindowController::passgeneratorFlags()
{
    const std::uint8_t flags = currentFlags();
    // Without a current user there is nowhere to keep them; the sheet still uses them.
    (void)facade().setPasswordGeneratorFlags(flags);
    return flags;
}

void TKPasswordWindowController::generatePassword()
{
    const std::uint8_t flags = passgeneratorFlags();
    m_candidates = makeCandidates(m_maker, flags, m_length->value());
    reloadList();
}

void TKPasswordWindowController::passwordOK()
{
    passgeneratorFlags();
    // Only this sheet's own session ends here, never another window's.
    if (m_running)
        ModalSession::stopModal();
}

void TKPasswordWindowController::passwordCancel()
{
    m_candidates.clear();
    reloadList();
    if (m_running)
        ModalSession::abortModal();
}

void TKPasswordWindowController::characterSetChange()
{
    const bool plain = !classBox(kSymbolsColumn)->isChecked() && !classBox(kInternationalColumn)->isChecked();
    m_pronounceable->setChecked(plain);
    m_pronounceable->setEnabled(plain);
    updateStrengthIndicator();
}

void TKPasswordWindowController::lengthChange()
{
    updateStrengthIndicator();
}

void TKPasswordWindowController::strengthChange()
{
    const int item = m_preset->currentIndex();
    if (item >= 0 && item < int(kPresets.size())) {
        const Preset& preset = kPresets[static_cast<std::size_t>(item)];
        for (int column = 0; column < kClassCount; ++column)
            classBox(column)->setChecked(preset.classes[static_cast<std::size_t>(column)]);
        m_pronounceable->setChecked(preset.pronounceable);
        m_pronounceable->setEnabled(preset.pronounceableEnabled);
    }
    updateStrengthIndicator();
}

void TKPasswordWindowController::updateStrengthIndicator()
{
    m_meter->setStrenth(PasswordStrength::rateGeneratorOptions(currentFlags(), m_length->value()));
}

void TKPasswordWindowController::reloadList()
{
    showCandidates(*m_list, m_candidates);
}
