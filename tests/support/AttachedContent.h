#pragma once

#include <QByteArray>

// A plain file of `size` bytes to attach. Files of odd sizes end in zero bytes of their own, which must come back
// with them and never be taken for the zero fill of the last cipher block.
inline QByteArray attachedContent(int size)
{
    QByteArray content;
    for (int i = 0; i < size; ++i)
        content.append(size % 2 == 1 && i >= size / 2 ? '\0' : char('a' + i % 26));
    return content;
}
