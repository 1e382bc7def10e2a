#include "archive/ui/listing_feed.h"

namespace tessaro::ui {

void ListingFeed::SetControlText(int controlId, std::string_view text) {
  std::lock_guard<std::mutex> hold(lock_);
  texts_[controlId].assign(text);
}

void ListingFeed::SetTotal(uint64_t total) {
  std::lock_guard<std::mutex> hold(lock_);
  total_ = total;
}

void ListingFeed::AddRow(ArchiveContentsModel::Row row) {
  std::lock_guard<std::mutex> hold(lock_);
  rows_.push_back(std::move(row));
  ++added_;
}

ListingFeed::Taken ListingFeed::Take() {
  Taken taken;
  std::lock_guard<std::mutex> hold(lock_);
  taken.rows.swap(rows_);
  taken.texts.swap(texts_);
  taken.total = total_;
  taken.added = added_;
  return taken;
}

}  // namespace tessaro::ui
