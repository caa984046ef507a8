#include "app/StartupWizardWindow.h"

#include "app/StartupPreferenceKeys.h"
#include "model/SyncMethodNames.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QLabel* titleLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(18);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* textLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Each choice is the method's one name (SyncMethodNames), with what it means under it.
struct MethodText {
    int method;
    const char* explanation;
    const char* finalTitle;
    const char* finalText;
};

const MethodText kMethods[] = {
    {SyncMethod::kCloud, "Your records are kept in step on all your computers and devices through your cloud account.",
        "Sign in to your cloud account",
        "Press Finish to sign in. Your records will then be kept in step with your other computers and devices."},
    {SyncMethod::kWiFiOnly,
        "Your records stay on this computer and are exchanged with your devices over your local network.",
        "Wi-Fi sync is ready",
        "Your records stay on this computer. Open the companion application on your device while both are on the "
        "same network to exchange records."},
    {SyncMethod::kNone, "Your records stay on this computer only.", "You are ready to go",
        "Your records stay on this computer only. You can choose a way to synchronise later in the settings."},
};

const MethodText* textOf(int method)
{
    for (const MethodText& text : kMethods) {
        if (text.method == method)
            return &text;
    }
    return nullptr;
}

} // namespace

StartupWizardWindow::StartupWizardWindow(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("startupWizardWindow"));
    setWindowTitle(tr("Set up Tessarin Dadi"));
    setMinimumWidth(480);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);

    auto* syncPage = new QWidget(this);
    syncPage->setObjectName(QStringLiteral("syncMethodPage"));
    auto* syncLayout = new QVBoxLayout(syncPage);
    syncLayout->setContentsMargins(0, 0, 0, 0);
    syncLayout->addWidget(titleLabel(tr("How do you want to synchronise your records?"), syncPage));
    syncLayout->addSpacing(8);
    m_methods = new QButtonGroup(this);
    for (const MethodText& text : kMethods) {
        auto* button = new QRadioButton(SyncMethodNames::name(text.method), syncPage);
        button->setObjectName(QStringLiteral("syncMethod%1").arg(text.method));
        m_methods->addButton(button, text.method);
        syncLayout->addWidget(button);
        QLabel* explanation = textLabel(tr(text.explanation), syncPage);
        explanation->setContentsMargins(24, 0, 0, 8);
        syncLayout->addWidget(explanation);
    }
    // Shown once a device finished its first sync: the user name is put into this template once.
    m_userNameLabel = new QLabel(syncPage);
    m_userNameLabel->setTextFormat(Qt::PlainText);
    m_userNameLabel->setObjectName(QStringLiteral("mUserNameLabel"));
    m_userNameLabel->setProperty("template", tr("Your device is synchronised with the user \"%1\"."));
    m_userNameLabel->hide();
    syncLayout->addWidget(m_userNameLabel);
    syncLayout->addStretch(1);
    auto* syncButtons = new QHBoxLayout();
    syncButtons->addStretch(1);
    m_continue = new QPushButton(tr("Continue"), syncPage);
    m_continue->setObjectName(QStringLiteral("continueButton"));
    m_continue->setDefault(true);
    syncButtons->addWidget(m_continue);
    syncLayout->addLayout(syncButtons);
    layout->addWidget(syncPage);
    m_syncPage = syncPage;

    auto* finalPage = new QWidget(this);
    finalPage->setObjectName(QStringLiteral("finalPage"));
    auto* finalLayout = new QVBoxLayout(finalPage);
    finalLayout->setContentsMargins(0, 0, 0, 0);
    m_finalTitle = titleLabel(QString(), finalPage);
    finalLayout->addWidget(m_finalTitle);
    finalLayout->addSpacing(8);
    m_finalText = textLabel(QString(), finalPage);
    finalLayout->addWidget(m_finalText);
    finalLayout->addStretch(1);
    auto* finalButtons = new QHBoxLayout();
    finalButtons->addStretch(1);
    m_finish = new QPushButton(tr("Finish"), finalPage);
    m_finish->setObjectName(QStringLiteral("finishButton"));
    finalButtons->addWidget(m_finish);
    finalLayout->addLayout(finalButtons);
    layout->addWidget(finalPage);
    m_finalPage = finalPage;
    m_accountPage = makeCloudAccountPage();
    layout->addWidget(m_accountPage);
    // One width for every page; only the page shown takes height, so the window fits it with no empty band (a
    // stack of pages would keep the height of the tallest).
    setMinimumWidth(std::max(minimumWidth(), sizeHint().width()));
    finalPage->hide();
    m_accountPage->hide();

    connect(m_continue, &QPushButton::clicked, this, &StartupWizardWindow::goOn);
    connect(m_finish, &QPushButton::clicked, this, [this] {
        if (finish)
            finish();
        accept();
    });
}

QWidget* StartupWizardWindow::makeCloudAccountPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("cloudAccountPage"));
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(titleLabel(tr("Your cloud account"), page));
    pageLayout->addSpacing(8);
    pageLayout->addWidget(textLabel(tr("Enter the e-mail address of your cloud account and sign in; you give its "
                                       "password next. New to cloud synchronisation? Create an account with the "
                                       "e-mail address you want to use; you choose its password next."),
        page));
    pageLayout->addSpacing(8);
    auto* form = new QFormLayout();
    m_email = new QLineEdit(page);
    m_email->setObjectName(QStringLiteral("accountEmailField"));
    m_email->setPlaceholderText(tr("name@example.com"));
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    form->addRow(tr("E-mail address:"), m_email);
    pageLayout->addLayout(form);
    pageLayout->addStretch(1);
    auto* buttons = new QHBoxLayout();
    m_back = new QPushButton(tr("Back"), page);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setAutoDefault(false);
    buttons->addWidget(m_back);
    buttons->addStretch(1);
    m_createAccount = new QPushButton(tr("Create account"), page);
    m_createAccount->setObjectName(QStringLiteral("createAccountButton"));
    m_createAccount->setAutoDefault(false);
    buttons->addWidget(m_createAccount);
    m_signIn = new QPushButton(tr("Sign in"), page);
    m_signIn->setObjectName(QStringLiteral("signInButton"));
    buttons->addWidget(m_signIn);
    pageLayout->addLayout(buttons);

    connect(m_back, &QPushButton::clicked, this, [this] { showPage(Page::SyncMethod); });
    connect(m_signIn, &QPushButton::clicked, this, [this] { goOnWithAccount(false); });
    connect(m_createAccount, &QPushButton::clicked, this, [this] { goOnWithAccount(true); });
    return page;
}

void StartupWizardWindow::showPage(Page page, int method)
{
    m_page = page;
    m_syncPage->setVisible(page == Page::SyncMethod);
    m_accountPage->setVisible(page == Page::CloudAccount);
    m_finalPage->setVisible(page == Page::Final);
    m_continue->setDefault(page == Page::SyncMethod);
    m_signIn->setDefault(page == Page::CloudAccount);
    m_finish->setDefault(page == Page::Final);
    if (page == Page::Final) {
        const MethodText* text = textOf(method);
        if (text == nullptr)
            text = textOf(SyncMethod::kNone);
        m_finalTitle->setText(tr(text->finalTitle));
        m_finalText->setText(tr(text->finalText));
    }
    if (page == Page::CloudAccount)
        m_email->setFocus();
    // Its remembered sizes (and the window's minimum from them) still count the page left.
    layout()->invalidate();
    layout()->activate();
    // Its height for the window's one width: adjustSize() would wrap the texts at the narrower width they ask for.
    const int width = std::max(minimumWidth(), sizeHint().width());
    resize(width, layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : sizeHint().height());
}

int StartupWizardWindow::selectedSyncMethod() const
{
    const int id = m_methods->checkedId();
    return id < 0 ? SyncMethod::kNotChosen : id;
}

void StartupWizardWindow::selectSyncMethod(int method)
{
    if (QAbstractButton* button = m_methods->button(method))
        button->setChecked(true);
}

void StartupWizardWindow::goOn()
{
    const int method = selectedSyncMethod();
    if (acceptSyncMethod && !acceptSyncMethod(method))
        return;
    // Cloud synchronisation needs the account first; the method is taken with it.
    if (method == SyncMethod::kCloud)
        showPage(Page::CloudAccount);
    else
        accept();
}

void StartupWizardWindow::goOnWithAccount(bool newAccount)
{
    if (!acceptCloudAccount || acceptCloudAccount(m_email->text().trimmed(), newAccount))
        accept();
}

void StartupWizardWindow::deviceSyncCompleted(const QString& userName)
{
    // Substituted into the template, never into the label's text: a name holding "%1" or "%s" stays as it is.
    m_userNameLabel->setText(m_userNameLabel->property("template").toString().arg(userName));
    m_userNameLabel->show();
    showPage(m_page); // the page grows by the line
    m_continue->setEnabled(true);
    m_isSyncingComplete = true;
}
