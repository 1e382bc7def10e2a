#include "archive/entry_list.h"

#include <cstdio>
#include <cstring>

#include "archive/archive_labels.h"
#include "archive/file_time_text.h"

namespace tessaro {

ArchiveEntryRecord MakeEntryRecord(const ArchiveEntryHeader& header) {
  ArchiveEntryRecord r;
  r.szName = header.name;
  r.sourceSize = header.sourceSize;
  r.storedSize = header.storedSize;
  r.crc32 = header.crc32;
  char crc[16];
  std::snprintf(crc, sizeof crc, "%08X", static_cast<unsigned>(header.crc32));
  r.szCrc = crc;
  r.encryptionLabel = EncryptionLabel(header.encryptionType, header.cipherMode);
  r.compressionLabel = CompressionLabel(header.compressionType);
  r.lastWriteTime = header.lastWriteTime;
  r.szDateTime = DateTimeText(header.lastWriteTime);
  r.timeValue = ComparableTimeValue(header.lastWriteTime);
  return r;
}

bool ArchiveEntryList::DescendingNames::operator()(const std::string* a, const std::string* b) const {
  int c = std::strcoll(a->c_str(), b->c_str());
  if (c == 0) c = a->compare(*b);
  return c > 0;
}

ArchiveEntryList::Records::const_iterator ArchiveEntryList::Locate(const std::string& name) const {
  if (order_ == Order::ByNameDescending) {
    auto it = index_.find(&name);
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
  auto next = index_.lower_bound(&record.szName);
  if (next != index_.end() && *next->first == record.szName) return false;
  const auto position = next == index_.end() ? records_.end() : next->second;
  const auto inserted = records_.insert(position, std::move(record));
  index_.emplace_hint(next, &inserted->szName, inserted);
  return true;
}

const ArchiveEntryRecord* ArchiveEntryList::Find(const std::string& name) const {
  auto it = Locate(name);
  return it == records_.end() ? nullptr : &*it;
}

bool ArchiveEntryList::Remove(const std::string& name) {
  auto it = Locate(name);
  if (it == records_.end()) return false;
  if (order_ == Order::ByNameDescending) index_.erase(&it->szName);
  records_.erase(it);
  return true;
}

void ArchiveEntryList::Clear() {
  index_.clear();
  records_.clear();
}

}  // namespace tessaro
