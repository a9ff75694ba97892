/*
 * Holds the shared key settings and restores their defaults.
 */
#include "player/files/key_settings.h"

TKeySettings gKeySettings;

void resetKeySettings() { gKeySettings = TKeySettings(); }
