/*
 * Walks the loaded shared objects and marks each one whose name contains "_dri.so" as not to be
 * unloaded.
 */
#include "tests/graphics/mesa_driver_pin.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace {
int pinIfDriver(dl_phdr_info* info, size_t, void*) {
  if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
    dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  return 0;
}
}  // namespace

void keepMesaDriverLoaded() { dl_iterate_phdr(pinIfDriver, nullptr); }
