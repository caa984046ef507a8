#include "widgets/STToast.h"

#include "platform/MainThread.h"
#include "widgets/TSNView.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QThread>
#include <QWidget>

STToast::STToast()
    : m_font(defaultFont())
{
    // Belongs to the main thread whichever thread made it, so its window work always lands there.
    if (QCoreApplication* app = QCoreApplication::instance())
        moveToThread(app->thread());
}

STToast& STToast::sharedObject()
{
    // Made once under the static's own guard, so two first calls from different threads share one toast; never
    // destroyed, as later calls may come at any time.
    static STToast* shared = new STToast();
    return *shared;
}

void STToast::show(const QString& message)
{
    STToast& toast = sharedObject();
    onMain([&toast, message] { toast.displayToast(message); });
}

void STToast::setFont(const QFont& font)
{
    STToast& toast = sharedObject();
    const std::lock_guard<std::mutex> hold(toast.m_fontLock);
    toast.m_font = font;
}

void STToast::setAnchorWindow(QWidget* window)
{
    sharedObject().m_anchor = window;
}

QFont STToast::defaultFont()
{
    QFont font(QStringLiteral("Helvetica Neue"));
    font.setPixelSize(16);
    return font;
}

QFont STToast::currentFont() const
{
    const std::lock_guard<std::mutex> hold(m_fontLock);
    return m_font;
}

QRect STToast::toastFrame(const QSize& textSize, const QRect& area)
{
    const int width = textSize.width() + 70;
    const int height = textSize.height() + 10;
    const int bottom = area.y() + area.height() - area.height() / 4;
    return {area.x() + (area.width() - width) / 2, bottom - height, width, height};
}

QRect STToast::placementArea() const
{
    // Over the window the person looks at: a toast placed by the screen sits apart from a window moved aside, or
    // half outside it.
    if (m_anchor && m_anchor->isVisible() && !m_anchor->isMinimized())
        return m_anchor->frameGeometry();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

void STToast::buildWindow()
{
    m_window = new QWidget(
        nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    m_window->setObjectName(QStringLiteral("toastWindow"));
    m_window->setAttribute(Qt::WA_TranslucentBackground);
    m_window->setAttribute(Qt::WA_ShowWithoutActivating);
    m_window->resize(300, 60);

    m_box = new TSNView(m_window);
    m_box->setObjectName(QStringLiteral("toastBox"));
    m_box->setBorderColor(Qt::lightGray);
    m_box->setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.8f));
    m_box->setCornerRadius(2);

    m_text = new QLabel(m_box);
    m_text->setObjectName(QStringLiteral("toastTextField"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setAlignment(Qt::AlignCenter);
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_text->setPalette(palette);
}

void STToast::displayToast(const QString& message)
{
    m_lastDisplayThread = QThread::currentThread();
    if (!m_window)
        buildWindow();

    const QFont font = currentFont();
    m_text->setFont(font);
    const QSize textSize = QFontMetrics(font).size(0, message);
    const QRect frame = toastFrame(textSize, placementArea());

    m_window->setGeometry(frame);
    m_box->setGeometry(0, 0, frame.width(), frame.height());
    // The text sits 3 pixels below the box's centre line, as the box's rounded frame looks centred that way.
    m_text->setGeometry(0, 3, frame.width(), frame.height() - 3);
    m_text->setText(message);
    m_window->show();
    m_window->raise();
    m_window->update();

    Scheduler& scheduler = Scheduler::instance();
    scheduler.cancel(m_hideCall);
    m_hideCall = scheduler.callAfter(
        kVisibleMs, [this] { dismiss(); }, Scheduler::Mode::Modal);
}

void STToast::dismiss()
{
    if (m_window)
        m_window->hide();
}
