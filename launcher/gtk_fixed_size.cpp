/*
 * Overrides the theme's least size and vertical padding with one CSS provider, made on the first
 * call and shared by later ones, because a size request alone is only a lower bound.
 */
#include "launcher/gtk_fixed_size.h"

void setFixedSize(GtkWidget* widget, int width, int height) {
  static GtkCssProvider* const compact = [] {
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, "* { min-height: 0; min-width: 0; padding-top: 0; padding-bottom: 0; }",
                                    -1, nullptr);
    return provider;
  }();
  gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(compact),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  gtk_widget_set_size_request(widget, width, height);
}
