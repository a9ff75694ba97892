#pragma once
#include <vector>

#include "player/data/data_handle.h"
#include "player/data/data_key.h"

class TDataList;
class TDataStore;
class TXMLFile;

// One link from an object to another: owning (the target is the holder's
// child), plain (the target records a back-reference), or the wildcard any
// value that refers to no object.
class t_link {
 public:
  t_link() = default;
  t_link(const TDataHandle& target, int fieldId, bool owning);
  t_link(const TDataKey& storedKey, int fieldId, bool owning);
  static t_link makeAny();

  // The target, or for an any link the shared any handle.
  const TDataHandle& getTarget() const;
  // The target handle itself; while a file is read it carries the key.
  TDataHandle& targetHandle() { return mTarget; }
  const TDataKey& getStoredKey() const { return mStoredKey; }
  int getFieldId() const { return mFieldId; }
  bool isOwning() const { return mOwning; }
  void setOwning(bool owning) { mOwning = owning; }
  bool isAny() const { return mAny == 1; }
  bool hasLiveTarget() const { return mAny == 0 && !mTarget.isEmpty(); }
  // Back to the empty link; an owned target is not deleted.
  void clear();

  bool operator==(const t_link& other) const;

  void resolve(TDataStore& store, const TDataHandle& holder, int fieldId);
  // An empty element named by the element id; both directions.
  bool serialize(TXMLFile& stream, int elementId);

 private:
  TDataHandle mTarget;
  TDataKey mStoredKey;
  int mFieldId = -1;
  bool mOwning = false;
  int mAny = 0;
};

// Strict order by the targets' orders (an empty or any target counts -1).
bool compareLinksByTargetOrder(const t_link& a, const t_link& b);

// The value of a link-list field.  Copies can be made (to walk a list that
// the walk changes) but a list is never assigned over another.
class t_links {
 public:
  t_links() = default;
  t_links(const t_links&) = default;
  t_links(t_links&&) noexcept = default;
  t_links& operator=(const t_links&) = delete;
  t_links& operator=(t_links&&) noexcept = default;

  size_t size() const { return mLinks.size(); }
  bool empty() const { return mLinks.empty(); }
  void push_back(const t_link& link) { mLinks.push_back(link); }
  void clear() { mLinks.clear(); }
  t_link& operator[](size_t i) { return mLinks[i]; }
  const t_link& operator[](size_t i) const { return mLinks[i]; }
  std::vector<t_link>::iterator begin() { return mLinks.begin(); }
  std::vector<t_link>::iterator end() { return mLinks.end(); }
  std::vector<t_link>::const_iterator begin() const { return mLinks.begin(); }
  std::vector<t_link>::const_iterator end() const { return mLinks.end(); }

  // Removes the first link whose target is the handle's object.
  bool remove(const TDataHandle& target);
  // The targets, sorted by the sort kind; the list's cursor index is kept.
  void toList(TDataList& list, int sortKind) const;
  int maxOrder() const;
  bool operator==(const t_links& other) const;
  void resolve(TDataStore& store, const TDataHandle& holder, int fieldId);
  // Appends the links of a copied list: owned targets are copied under the
  // holder, links into other stores dropped.
  void mergeFrom(TDataStore& store, const TDataHandle& holder, int fieldId, const t_links& source);
  // An element holding one "Link" per link to a live object, written in the
  // order of the targets' orders, or with inListOrder in the list's own.
  // The list itself keeps its order.
  bool serialize(TXMLFile& stream, int elementId, bool inListOrder);

 private:
  std::vector<t_link> mLinks;
};
