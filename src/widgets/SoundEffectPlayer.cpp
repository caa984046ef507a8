#include "widgets/SoundEffectPlayer.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QFile>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QThread>
#include <QUrl>

SoundEffectPlayer::SoundEffectPlayer(OutputCheck hasOutput)
    : m_hasOutput(std::move(hasOutput))
{
    if (!m_hasOutput)
        m_hasOutput = [] { return !QMediaDevices::audioOutputs().isEmpty(); };
}

SoundEffectPlayer::~SoundEffectPlayer()
{
    qDeleteAll(m_effects);
}

QString SoundEffectPlayer::soundPath(const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    const QString path = QStringLiteral(":/sounds/%1.wav").arg(name);
    return QFile::exists(path) ? path : QString();
}

void SoundEffectPlayer::play(const QString& name)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || QThread::currentThread() != application->thread())
        return;
    // A machine without sound (a server, a session without an audio service) simply hears nothing.
    if (!m_hasOutput())
        return;
    QSoundEffect* effect = m_effects.value(name);
    if (effect == nullptr) {
        const QString path = soundPath(name);
        if (path.isEmpty())
            return;
        effect = new QSoundEffect;
        effect->setSource(QUrl(QStringLiteral("qrc") + path));
        m_effects.insert(name, effect);
    }
    effect->stop();
    effect->play();
}

void SoundEffectPlayer::installShared()
{
    static SoundEffectPlayer player;
    (void)SoundPlayer::install(&player);
}
