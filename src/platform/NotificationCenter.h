#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <utility>

// Notifications inside the process, by name: a poster names what happened and hands an object along (an icon
// number, a record, nothing); every observer of that name hears it, whoever posted. The GUI observes to refresh its
// windows; lower layers post without knowing who listens.
//
// An observer runs in the thread of its context object: at once when the post comes from that thread, else queued
// to it. It stops when the context is destroyed or its connection is disconnected.
class NotificationCenter : public QObject {
    Q_OBJECT

public:
    // The process's shared centre, made on first use.
    static NotificationCenter& defaultCenter();

    explicit NotificationCenter(QObject* parent = nullptr);

    void post(const QString& name, const QVariant& object = QVariant());

    // Calls `observer(object)` for every notification of the name.
    template <typename Observer>
    QMetaObject::Connection observe(const QString& name, const QObject* context, Observer&& observer)
    {
        return connect(this, &NotificationCenter::posted, context,
            [name, observer = std::forward<Observer>(observer)](const QString& postedName, const QVariant& object) {
                if (postedName == name)
                    observer(object);
            });
    }

Q_SIGNALS:
    // Every notification, for observers that sort them out themselves.
    void posted(const QString& name, const QVariant& object);
};
