#pragma once
#include <string>
#include <vector>

// The names of the files in the folder, sorted: what a save left behind.
std::vector<std::string> fileNamesIn(const std::string& folder);
