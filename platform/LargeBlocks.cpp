#include "platform/Platform.h"

#include <malloc.h>

namespace platform {

void ReturnLargeBlocksWhenFreed()
{
    // A fixed threshold also ends the allocator's habit of raising it after each large free, after
    // which freed pictures of many streams would stay in the heap of their threads.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

}  // namespace platform
