#pragma once

#include <QString>
#include <QStringList>

namespace velkor {

// Starts a program that outlives this process, in its own session, with only the standard
// input, output and error inherited: the web engine's own descriptors (IPC channels, the
// DevTools socket) must not leak into an installer or a restarted copy.
bool startDetachedClean(const QString& program, const QStringList& arguments);

}  // namespace velkor
