#include "player/game/action_part_order.h"

#include <algorithm>
#include <unordered_map>

#include "player/data/data_entry.h"
#include "player/data/data_group.h"
#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/data/link.h"

namespace {

// What a sorted list was made from: the links in list order and their
// targets' orders.  The handles empty themselves when their objects go,
// so an object deleted and another made at its address do not compare
// equal.
struct TKeptOrder {
  TDataHandle action;
  std::vector<TDataHandle> listed;
  std::vector<bool> anyLinks;
  std::vector<int> orders;
  std::shared_ptr<const TActionParts> sorted;
};

std::unordered_map<const TDataEntry*, TKeptOrder> gKeptOrders;
// Kept orders of deleted actions are swept once the map has doubled.
size_t gSweepAt = 64;

int orderOf(const TDataHandle& handle) { return handle.getEntry() ? handle.getEntry()->getKey().order : -1; }

bool isCurrent(const TKeptOrder& kept, const TDataHandle& action, const t_links& links) {
  if (!(kept.action == action) || links.size() != kept.listed.size()) return false;
  for (size_t i = 0; i < links.size(); ++i) {
    const t_link& link = links[i];
    const TDataHandle& target = link.getTarget();
    if (!(target == kept.listed[i]) || link.isAny() != kept.anyLinks[i] || orderOf(target) != kept.orders[i]) {
      return false;
    }
  }
  return true;
}

void sweepDeletedActions() {
  if (gKeptOrders.size() < gSweepAt) return;
  std::erase_if(gKeptOrders, [](const auto& entry) { return entry.second.action.isEmpty(); });
  gSweepAt = std::max<size_t>(64, 2 * gKeptOrders.size());
}

std::shared_ptr<const TActionParts> sortedParts(const TDataHandle& action) {
  // The list's own sort, so that parts of equal order run as they always did.
  TDataList list;
  action.getLinkList(kElemActionActionParts, list);
  auto parts = std::make_shared<TActionParts>();
  parts->reserve(list.size());
  for (const TDataListEntry& entry : list.entries()) parts->push_back(entry.handle);
  return parts;
}

}  // namespace

std::shared_ptr<const TActionParts> actionPartsInOrder(const TDataHandle& action) {
  const TDataEntry* entry = action.getEntry();
  const TData* field = entry ? entry->group().findQuiet(kElemActionActionParts) : nullptr;
  const t_links* links = field ? field->peek<t_links>() : nullptr;
  if (!links) return sortedParts(action);
  const auto found = gKeptOrders.find(entry);
  if (found != gKeptOrders.end() && isCurrent(found->second, action, *links)) return found->second.sorted;

  TKeptOrder kept;
  kept.action = action;
  kept.listed.reserve(links->size());
  kept.orders.reserve(links->size());
  for (const t_link& link : *links) {
    kept.listed.push_back(link.getTarget());
    kept.anyLinks.push_back(link.isAny());
    kept.orders.push_back(orderOf(link.getTarget()));
  }
  kept.sorted = sortedParts(action);
  std::shared_ptr<const TActionParts> sorted = kept.sorted;
  if (found != gKeptOrders.end()) {
    found->second = std::move(kept);
  } else {
    sweepDeletedActions();
    gKeptOrders.emplace(entry, std::move(kept));
  }
  return sorted;
}

void forgetActionPartOrders() {
  gKeptOrders.clear();
  gSweepAt = 64;
}
