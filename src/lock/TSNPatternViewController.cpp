#include "lock/TSNPatternViewController.h"

#include "lock/TSNPatternView.h"

TSNPatternViewController::TSNPatternViewController(QObject* parent)
    : QObject(parent)
    , m_view(new TSNPatternView)
{
    m_view->setDelegate(this);
}

TSNPatternViewController::~TSNPatternViewController()
{
    if (!m_view)
        return;
    m_view->setDelegate(nullptr);
    if (!m_view->parentWidget())
        delete m_view;
}

TSNPatternView* TSNPatternViewController::view() const
{
    return m_view;
}

void TSNPatternViewController::setRecorder(PatternRecorder* recorder)
{
    m_recorder = recorder;
    m_verifier = nullptr;
}

void TSNPatternViewController::setVerifier(PatternVerifier* verifier)
{
    m_verifier = verifier;
    m_recorder = nullptr;
}

void TSNPatternViewController::touchEndedWithString(const QString& pattern)
{
    if (m_recorder) {
        m_recorder->setCurrentPatternString(pattern);
        m_recorder->updatePatternDrawStatusLabelTo(tr("Pattern recorded!"));
    } else if (m_verifier) {
        m_verifier->verifyPatternLockPassword(pattern, *this);
    }
}

void TSNPatternViewController::lockScreenDidEndWithPattern(TRLockScreen&, std::int64_t pattern)
{
    touchEndedWithString(QString::number(pattern));
}

void TSNPatternViewController::makeViewGreen()
{
    if (m_view)
        m_view->setFocus(Qt::OtherFocusReason);
}
