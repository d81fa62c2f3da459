#pragma once
// Finding a window's controls the way a test should: by object name. The
// windows keep their controls private; a name no control of that type has
// stops the test program at once and names it, rather than crashing later
// on a null pointer.
#include <QObject>
#include <QString>
#include <QtGlobal>

namespace ostrel::test {

template <class T>
T* Control(const QObject& parent, const QString& name) {
  T* found = parent.findChild<T*>(name);
  if (found == nullptr)
    qFatal("%s has no %s named \"%s\"", qPrintable(parent.objectName()),
           T::staticMetaObject.className(), qPrintable(name));
  return found;
}

template <class T>
T* Control(const QObject& parent, const char* name) {
  return Control<T>(parent, QString::fromLatin1(name));
}

}  // namespace ostrel::test
