/*
 * Has malloc hand back its unused heap pages, keeping no spare room at the top.
 */
#include "platform/Platform.h"

#include <malloc.h>

namespace platform {

void ReleaseFreeMemory()
{
    malloc_trim(0);
}

}  // namespace platform
