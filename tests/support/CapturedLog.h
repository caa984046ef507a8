#pragma once

#include <QLoggingCategory>
#include <QMutex>
#include <QString>
#include <QStringList>

// Every message Qt logs while it lives, from any thread, with the categories the rules name switched on; what was
// logged before goes where it went. One at a time.
class CapturedLog {
public:
    explicit CapturedLog(const QString& rules)
    {
        QMutexLocker locker(&lock());
        lines().clear();
        QLoggingCategory::setFilterRules(rules);
        m_previous = qInstallMessageHandler(&CapturedLog::collect);
    }
    ~CapturedLog()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    // The messages so far, one a line.
    QString text() const
    {
        QMutexLocker locker(&lock());
        return lines().join(QLatin1Char('\n'));
    }

private:
    static QMutex& lock()
    {
        static QMutex mutex;
        return mutex;
    }
    static QStringList& lines()
    {
        static QStringList collected;
        return collected;
    }
    static void collect(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        QMutexLocker locker(&lock());
        lines().append(message);
    }

    QtMessageHandler m_previous = nullptr;
};
