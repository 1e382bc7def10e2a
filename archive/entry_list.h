#pragma once
// The entry list: entry records of one or more archives, in the order read or sorted by name.

#include <cstddef>
#include <list>
#include <map>
#include <string_view>

#include "archive/entry_record.h"

namespace tessaro {

// A sorted list is in descending order of the locale's case-sensitive collation (ComparePaths of
// selection/file_list.h: byte order between names it ranks equal) and holds each name once.
class ArchiveEntryList {
 public:
  enum class Order { AsRead, ByNameDescending };

  explicit ArchiveEntryList(Order order = Order::AsRead) : order_(order) {}
  ArchiveEntryList(ArchiveEntryList&&) noexcept = default;
  ArchiveEntryList& operator=(ArchiveEntryList&&) noexcept = default;
  ArchiveEntryList(const ArchiveEntryList&) = delete;
  ArchiveEntryList& operator=(const ArchiveEntryList&) = delete;

  // Appends (AsRead) or inserts in its place (ByNameDescending). False, and nothing added, when a
  // sorted list already holds the name.
  bool Add(ArchiveEntryRecord record);
  // The first record of exactly this name, or null.
  const ArchiveEntryRecord* Find(std::string_view name) const;
  // Removes the first record of exactly this name; false when there is none.
  bool Remove(std::string_view name);
  void Clear();

  Order order() const { return order_; }
  size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }
  auto begin() const { return records_.cbegin(); }
  auto end() const { return records_.cend(); }

 private:
  using Records = std::list<ArchiveEntryRecord>;
  struct DescendingNames {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };

  Records::const_iterator Locate(std::string_view name) const;

  Order order_;
  Records records_;
  // Sorted lists only: every name (a view of the record's own name: list nodes never move) and its record.
  std::map<std::string_view, Records::iterator, DescendingNames> index_;
};

}  // namespace tessaro
