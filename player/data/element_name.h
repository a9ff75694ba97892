#pragma once
#include <string>

// The registered name of an element id for the object database's log
// lines; empty when the id has no name.
std::string elementName(int id);
