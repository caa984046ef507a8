#include "platform/FreedMemory.h"

#include "portable/LargeBlock.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void FreedMemory::giveBack()
{
    LargeBlock::releaseKept();
#if defined(__GLIBC__)
    (void)malloc_trim(0);
#endif
}
