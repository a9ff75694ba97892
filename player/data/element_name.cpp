/*
 * Answers every element id with an empty string, ignoring the id.
 */
#include "player/data/element_name.h"

std::string elementName(int /*id*/) { return std::string(); }
