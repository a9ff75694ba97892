#pragma once
#include <gtk/gtk.h>

// The widget exactly width x height, however large the theme would make it
// (themes give buttons a least height and padding of their own).
void setFixedSize(GtkWidget* widget, int width, int height);
