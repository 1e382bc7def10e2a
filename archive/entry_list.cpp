/*
 * Keeps entry records in a linked list and, for a sorted list, a map from name to list position
 * beside it. Add uses the map to reject duplicates and find the place to insert, while Find and
 * Remove go through Locate. The two containers must change together; in the as-read order the map
 * stays empty and lookups scan from the front.
 */
#include "archive/entry_list.h"

#include "selection/file_list.h"

namespace tessaro {

bool ArchiveEntryList::DescendingNames::operator()(std::string_view a, std::string_view b) const {
  return ComparePaths(a, b) > 0;
}

ArchiveEntryList::Records::const_iterator ArchiveEntryList::Locate(std::string_view name) const {
  if (order_ == Order::ByNameDescending) {
    auto it = index_.find(name);
    return it == index_.end() ? records_.end() : Records::const_iterator(it->second);
  }
  for (auto it = records_.begin(); it != records_.end(); ++it) {
    if (it->szName == name) return it;
  }
  return records_.end();
}

bool ArchiveEntryList::Add(ArchiveEntryRecord record) {
  if (order_ == Order::AsRead) {
    records_.push_back(std::move(record));
    return true;
  }
  auto next = index_.lower_bound(record.szName);
  if (next != index_.end() && next->first == record.szName) return false;
  // Adding b to the list c, a finds a, the first name not sorting before b, and inserts ahead of
  // it.
  const auto position = next == index_.end() ? records_.end() : next->second;
  const auto inserted = records_.insert(position, std::move(record));
  // The key must view the string inside the list node, as the parameter has been moved from.
  index_.emplace_hint(next, inserted->szName, inserted);
  return true;
}

const ArchiveEntryRecord* ArchiveEntryList::Find(std::string_view name) const {
  auto it = Locate(name);
  return it == records_.end() ? nullptr : &*it;
}

bool ArchiveEntryList::Remove(std::string_view name) {
  auto it = Locate(name);
  if (it == records_.end()) return false;
  // The index key views the record's name, so it is erased while the record still exists.
  if (order_ == Order::ByNameDescending) index_.erase(it->szName);
  records_.erase(it);
  return true;
}

void ArchiveEntryList::Clear() {
  index_.clear();
  records_.clear();
}

}  // namespace tessaro
