#pragma once

#include <QByteArray>
#include <QString>

// A plain file of `size` bytes to attach. Files of odd sizes end in zero bytes of their own, which must come back
// with them and never be taken for the zero fill of the last cipher block.
inline QByteArray attachedContent(int size)
{
    QByteArray content;
    for (int i = 0; i < size; ++i)
        content.append(size % 2 == 1 && i >= size / 2 ? '\0' : char('a' + i % 26));
    return content;
}

// What a record shows as the size of such a file: "1 byte", "17 bytes".
inline QString attachedSizeText(int size)
{
    return size == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(size);
}
