#pragma once
// Entry records, one per header read for a listing, and the list that holds them.

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <string_view>

#include "archive/archive_format.h"

namespace tessaro {

struct ArchiveEntryRecord {
  std::string szName;  // the name as stored; AnsiNameToUtf8 (archive/ansi_text.h) gives the text to show
  uint32_t sourceSize = 0;
  uint32_t storedSize = 0;
  uint32_t crc32 = 0;
  std::string szCrc;                   // "%08X" of crc32
  std::string_view encryptionLabel;    // EncryptionLabel (archive/archive_labels.h)
  std::string_view compressionLabel;   // CompressionLabel
  FileTime lastWriteTime = 0;
  std::string szDateTime;              // DateTimeText(lastWriteTime)
  uint32_t timeValue = 0;              // ComparableTimeValue(lastWriteTime)
};

ArchiveEntryRecord MakeEntryRecord(const ArchiveEntryHeader& header);

// The entries of one or more archives, in the order read or sorted by name. A sorted list is in
// descending order of the locale's collation (strcoll, LC_COLLATE) and holds each name once; names
// that collate equal but differ in their bytes are ordered by their bytes, so they stay distinct.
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
  const ArchiveEntryRecord* Find(const std::string& name) const;
  // Removes the first record of exactly this name; false when there is none.
  bool Remove(const std::string& name);
  void Clear();

  Order order() const { return order_; }
  size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }
  auto begin() const { return records_.cbegin(); }
  auto end() const { return records_.cend(); }

 private:
  using Records = std::list<ArchiveEntryRecord>;
  struct DescendingNames {
    bool operator()(const std::string* a, const std::string* b) const;
  };

  Records::const_iterator Locate(const std::string& name) const;

  Order order_;
  Records records_;
  // Sorted lists only: every name, pointing at its record (list nodes never move).
  std::map<const std::string*, Records::iterator, DescendingNames> index_;
};

}  // namespace tessaro
