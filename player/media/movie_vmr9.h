#pragma once

namespace platform {
class FilterGraph;
}
// Logs the graph's filters by name.
void EnumFilters(platform::FilterGraph* graph);
