#include "platform/AccountName.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

QString fullUserNameFrom(const QString& gecos, const QString& loginName)
{
    const QString name = gecos.section(QLatin1Char(','), 0, 0).trimmed();
    return name.isEmpty() ? loginName : name;
}

QString fullUserName()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return qEnvironmentVariable("USER");
    return fullUserNameFrom(QString::fromLocal8Bit(found->pw_gecos ? found->pw_gecos : ""),
        QString::fromLocal8Bit(found->pw_name ? found->pw_name : ""));
}
