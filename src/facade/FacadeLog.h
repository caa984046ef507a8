#pragma once

#include "portable/DebugLogSink.h"

#include <QByteArray>
#include <QString>

// The facade's lines in the debug log: steps, codes and item UIDs, never record values or passwords. They go
// through the portable layer's sink, which the application points at the shared debug log writer.
inline void facadeLog(const QString& line)
{
    const QByteArray utf8 = line.toUtf8();
    WriteDebugLog(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}
