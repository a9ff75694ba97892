#include "player/platform/gtk_display.h"

#include <gtk/gtk.h>

namespace platform {

bool openGtkDisplay() {
  // GTK must not switch the locale to the user's.
  static const bool localeKept = (gtk_disable_setlocale(), true);
  (void)localeKept;
  return gtk_init_check(nullptr, nullptr);
}

}  // namespace platform
