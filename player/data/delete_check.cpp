// What deleting an object would take with it and who still refers to it.
#include <algorithm>

#include "player/data/data_list.h"
#include "player/data/data_store.h"
#include "player/data/link.h"

namespace {

// The owned targets of every link and link-list field of the object.
std::vector<TDataHandle> ownedTargets(TDataEntry& entry) {
  std::vector<TDataHandle> owned;
  for (const TData& value : entry.group().values()) {
    if (const t_link* link = value.peek<t_link>()) {
      if (link->isOwning() && link->hasLiveTarget()) owned.push_back(link->getTarget());
    } else if (const t_links* links = value.peek<t_links>()) {
      for (const t_link& child : *links) {
        if (child.isOwning() && child.hasLiveTarget()) owned.push_back(child.getTarget());
      }
    }
  }
  return owned;
}

}  // namespace

bool TDataStore::checkDelete(const TDataHandle& handle, TDataList& owned, TDataList& referrers, int depth,
                             bool& vetoed, std::string& message) {
  vetoed = false;
  if (!testObjectWithParent(handle)) return false;
  std::vector<const TDataEntry*> path;
  collectOwned(handle, owned, depth, path);
  referrers.clear();
  handle.getEntry()->group().getReferrers(referrers);
  TDataHandle object = handle;
  if (handle.getEntry()->group().getDefinition().runDeleteCheck(&object, &message)) vetoed = true;
  return owned.empty() && referrers.empty();
}

void TDataStore::collectOwned(const TDataHandle& object, TDataList& owned, int depth,
                              std::vector<const TDataEntry*>& path) {
  path.push_back(object.getEntry());
  for (const TDataHandle& child : ownedTargets(*object.getEntry())) {
    // An object already on the way down is not entered again.
    if (std::find(path.begin(), path.end(), child.getEntry()) != path.end()) continue;
    owned.add(child);
    if ((depth > 1 || depth < -9) && testObjectWithParent(child)) {
      collectOwned(child, owned, depth - 1, path);
      // The child's own check runs too; its veto and message are dropped.
      TDataHandle checked = child;
      std::string ignored;
      child.getEntry()->group().getDefinition().runDeleteCheck(&checked, &ignored);
    }
  }
  path.pop_back();
}
