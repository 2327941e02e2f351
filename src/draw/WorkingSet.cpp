/*
 * On glibc builds it releases the malloc heap's free memory, then runs any queued Qt events.
 */
#include "draw/WorkingSet.h"

#include <QCoreApplication>

#ifdef __GLIBC__
#include <malloc.h>
#endif

void TrimWorkingSet()
{
#ifdef __GLIBC__
    // A padding of 0 keeps no spare room at the top of the heap.
    malloc_trim(0);
#endif
    QCoreApplication::processEvents();
}
