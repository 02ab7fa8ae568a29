/*
 * Gives the shared counter its one storage, zero at program start.
 */
#include "app/globals.h"

namespace globals {
int fCount = 0;
}
