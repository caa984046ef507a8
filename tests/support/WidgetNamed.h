#pragma once

#include <QDebug>
#include <QObject>
#include <QString>

#include <stdexcept>

// The one object of type T called `name` among root's descendants: the GUI tests find a window's parts by their
// objectName rather than through its fields. With none, or more than one, it throws with the name (GoogleTest fails
// the running test with that text), so a renamed or missing part reads as such rather than as a crash on a null
// pointer later.
template <typename T> T* widgetNamed(const QObject* root, const QString& name)
{
    const QList<T*> found = root->findChildren<T*>(name);
    if (found.size() == 1)
        return found.first();
    const QString problem = found.isEmpty()
        ? QStringLiteral("no %1 named \"%2\" under %3")
              .arg(QString::fromLatin1(T::staticMetaObject.className()), name, root->objectName())
        : QStringLiteral("%1 objects named \"%2\" under %3").arg(found.size()).arg(name, root->objectName());
    qCritical().noquote() << problem;
    throw std::runtime_error(problem.toStdString());
}
