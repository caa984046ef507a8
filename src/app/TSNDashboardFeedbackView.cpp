#include "app/TSNDashboardFeedbackView.h"

#include "app/TKController.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "widgets/DashboardStyle.h"
#include "widgets/TSNButton.h"
#include "widgets/TSNCircularProgressView.h"
#include "widgets/TSNTextField.h"

#include <algorithm>

namespace {

constexpr int kFeedbackGap = 10;
constexpr int kFeedbackRingSide = 64;
constexpr int kFeedbackCaptionHeight = 48;
constexpr int kFeedbackButtonWidth = 70;
constexpr int kFeedbackButtonHeight = 26;
constexpr qreal kFeedbackCaptionPoints = 16;

} // namespace

TSNDashboardFeedbackView::Sources TSNDashboardFeedbackView::sourcesFor(TKController& controller)
{
    return Sources{
        .facade = []() -> TessarinDataBaseWrapper& { return TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper(); },
        .now = [&controller] { return controller.currentDateTime(); },
        .showList =
            [&controller](const TKIndexSet& items, int kind) {
                controller.showScreenForType(0);
                controller.showDashboardItems(items, kind);
            },
    };
}

TSNDashboardFeedbackView::TSNDashboardFeedbackView(Sources sources, QWidget* parent)
    : TSNView(parent)
    , m_sources(std::move(sources))
    , m_titleView(new TSNView(this))
    , m_titleField(new TSNTextField(m_titleView))
{
    setObjectName(QStringLiteral("feedbackContainerView"));
    m_titleView->setObjectName(QStringLiteral("titleView"));
    m_titleView->setBorderColor(QColor());
    m_titleField->setObjectName(QStringLiteral("titleField"));
    m_titleField->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_titleField->setStringValue(tr("Password Health"));
    m_blocks[PasswordHealth::kRepeated] =
        makeBlock("repeatPassword", tr("Repeated Passwords"), PasswordHealth::kRepeated);
    m_blocks[PasswordHealth::kWeak] = makeBlock("weakPassword", tr("Weak Passwords"), PasswordHealth::kWeak);
    m_blocks[PasswordHealth::kOld] = makeBlock("oldPassword", tr("Old Passwords"), PasswordHealth::kOld);
    resize(660, 190);
}

TSNDashboardFeedbackView::Block TSNDashboardFeedbackView::makeBlock(const char* name, const QString& caption, int kind)
{
    const QString prefix = QString::fromLatin1(name);
    Block block;
    block.background = new TSNView(this);
    block.background->setObjectName(prefix + QStringLiteral("BGView"));
    block.background->setBorderColor(QColor());
    block.status = new TSNCircularProgressView(block.background);
    block.status->setObjectName(prefix + QStringLiteral("StatusView"));
    block.label = new TSNTextField(block.background);
    block.label->setObjectName(prefix + QStringLiteral("LabelField"));
    block.label->setStringValue(caption);
    // A long caption takes a second line when the block is narrow.
    block.label->setWordWrap(true);
    block.value = new TSNTextField(block.background);
    block.value->setObjectName(prefix + QStringLiteral("ValueField"));
    // "n out of m web logins" takes a second line beside the ring when the block is narrow.
    block.value->setWordWrap(true);
    block.value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    block.viewButton = new TSNButton(tr("View"), block.background);
    block.viewButton->setObjectName(prefix + QStringLiteral("ViewButton"));
    connect(block.viewButton, &QPushButton::clicked, this, [this, kind] { showSet(kind); });
    return block;
}

void TSNDashboardFeedbackView::configureUI()
{
    m_titleView->setBackgroundColor(DashboardStyle::titleStripColor());
    DashboardStyle::configureField(
        *m_titleField, DashboardStyle::bundleFont(DashboardStyle::kLightFont, 18), Qt::black);
    const std::optional<QFont> caption = DashboardStyle::bundleFont(DashboardStyle::kLightFont, kFeedbackCaptionPoints);
    const std::optional<QFont> value = DashboardStyle::bundleFont(DashboardStyle::kLightFont, 11);
    for (Block& block : m_blocks) {
        block.background->setBackgroundColor(Qt::white);
        DashboardStyle::configureField(*block.label, caption, Qt::black);
        DashboardStyle::configureField(*block.value, value, QColor::fromRgbF(0.5f, 0.5f, 0.5f));
        DashboardStyle::configureButton(*block.viewButton);
    }
    loadFeedbackData();
}

void TSNDashboardFeedbackView::loadFeedbackData()
{
    const QDateTime now = m_sources.now ? m_sources.now() : QDateTime::currentDateTime();
    m_sets = PasswordHealth::compute(m_sources.facade(), now);
    if (m_sets.noRecords) {
        reset();
        return;
    }
    showBlock(m_blocks[PasswordHealth::kRepeated], m_sets.repeated);
    showBlock(m_blocks[PasswordHealth::kWeak], m_sets.weak);
    showBlock(m_blocks[PasswordHealth::kOld], m_sets.old);
}

void TSNDashboardFeedbackView::showBlock(Block& block, const TKIndexSet& set)
{
    const int count = set.count();
    const int total = m_sets.webLogins;
    block.viewButton->setEnabled(count > 0);
    // A share in single precision, as the rings were always drawn.
    block.status->setProgress(total > 0 ? double(static_cast<float>(count) / static_cast<float>(total)) : 0.0);
    block.status->setCount(count);
    block.value->setStringValue(tr("%1 out of %2 web logins").arg(count).arg(total));
}

void TSNDashboardFeedbackView::reset()
{
    m_sets = PasswordHealth::Sets();
    for (Block& block : m_blocks) {
        block.viewButton->setEnabled(false);
        block.status->setProgress(0);
        block.status->setCount(0);
        block.value->setStringValue(kNoRecords);
    }
}

std::optional<TKIndexSet> TSNDashboardFeedbackView::computeFeedBackData(int kind)
{
    loadFeedbackData();
    return m_sets.ofKind(kind);
}

void TSNDashboardFeedbackView::showRepeatedPasswords()
{
    showSet(PasswordHealth::kRepeated);
}

void TSNDashboardFeedbackView::showWeakPasswords()
{
    showSet(PasswordHealth::kWeak);
}

void TSNDashboardFeedbackView::showOldPasswords()
{
    showSet(PasswordHealth::kOld);
}

void TSNDashboardFeedbackView::showSet(int kind)
{
    if (m_sources.showList)
        m_sources.showList(*m_sets.ofKind(kind), kind);
}

void TSNDashboardFeedbackView::resizeEvent(QResizeEvent* event)
{
    TSNView::resizeEvent(event);
    m_titleView->setGeometry(0, 0, width(), kTitleHeight);
    m_titleField->setGeometry(kFeedbackGap + 4, 0, std::max(0, width() - 2 * kFeedbackGap), kTitleHeight);
    // Three blocks side by side under the title, each a ring with its caption, value and button beside it.
    const int top = kTitleHeight + kFeedbackGap;
    const int blockWidth = std::max(0, (width() - 4 * kFeedbackGap) / 3);
    const int blockHeight = std::max(0, height() - top - kFeedbackGap);
    for (int i = 0; i < int(m_blocks.size()); ++i) {
        Block& block = m_blocks[std::size_t(i)];
        block.background->setGeometry(kFeedbackGap + i * (blockWidth + kFeedbackGap), top, blockWidth, blockHeight);
        // The caption across the top; the ring under it with the value beside it.
        const int ringTop = kFeedbackGap + kFeedbackCaptionHeight;
        const int textLeft = kFeedbackRingSide + 2 * kFeedbackGap;
        block.label->setGeometry(
            kFeedbackGap, kFeedbackGap / 2, std::max(0, blockWidth - 2 * kFeedbackGap), kFeedbackCaptionHeight);
        block.status->setGeometry(kFeedbackGap, ringTop, kFeedbackRingSide, kFeedbackRingSide);
        block.value->setGeometry(
            textLeft, ringTop + 8, std::max(0, blockWidth - textLeft - kFeedbackGap), kFeedbackRingSide - 8);
        block.viewButton->setGeometry(std::max(0, blockWidth - kFeedbackGap - kFeedbackButtonWidth),
            std::max(0, blockHeight - kFeedbackGap - kFeedbackButtonHeight), kFeedbackButtonWidth,
            kFeedbackButtonHeight);
    }
}
