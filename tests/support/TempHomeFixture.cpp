#include "support/TempHomeFixture.h"

#include <QDir>
#include <QFileInfo>

namespace {

struct Folder {
    const char* variable;
    const char* relative;
};

constexpr Folder kFolders[] = {
    {"HOME", ""},
    {"XDG_DATA_HOME", ".local/share"},
    {"XDG_CONFIG_HOME", ".config"},
    {"XDG_CACHE_HOME", ".cache"},
    {"XDG_STATE_HOME", ".local/state"},
    {"XDG_RUNTIME_DIR", "runtime"},
};

} // namespace

void TempHomeFixture::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    for (const Folder& folder : kFolders) {
        const QByteArray name(folder.variable);
        m_saved[name] = {qEnvironmentVariableIsSet(folder.variable), qgetenv(folder.variable)};
        const QString path = homePath(QString::fromLatin1(folder.relative));
        ASSERT_TRUE(QDir().mkpath(path));
        qputenv(folder.variable, QFile::encodeName(path));
    }
    QFile::setPermissions(homePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TempHomeFixture::emptyHome()
{
    QDir home(m_dir.path());
    for (const QString& entry : home.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QFileInfo info(home.filePath(entry));
        if (info.isDir() && !info.isSymLink())
            ASSERT_TRUE(QDir(info.filePath()).removeRecursively()) << info.filePath().toStdString();
        else
            ASSERT_TRUE(home.remove(entry)) << info.filePath().toStdString();
    }
    for (const Folder& folder : kFolders)
        ASSERT_TRUE(QDir().mkpath(homePath(QString::fromLatin1(folder.relative))));
    QFile::setPermissions(homePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TempHomeFixture::TearDown()
{
    for (const auto& [name, saved] : m_saved) {
        if (saved.first)
            qputenv(name.constData(), saved.second);
        else
            qunsetenv(name.constData());
    }
    m_saved.clear();
    m_dir.remove();
}

QString TempHomeFixture::home() const
{
    return m_dir.path();
}

QString TempHomeFixture::homePath(const QString& relative) const
{
    return relative.isEmpty() ? m_dir.path() : QDir(m_dir.path()).filePath(relative);
}
