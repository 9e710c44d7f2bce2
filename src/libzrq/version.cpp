/*
 * Hands the caller the version text the library was built with.
 */
#include "zrq.h"

const char* zrq_version(void) {
  return ZRQ_LIBRARY_VERSION;
}
