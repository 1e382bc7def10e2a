/*
 * Collects rows and texts from a worker thread until the window's thread takes them. Rows grow in
 * building_, which the lock does not cover, and reach the shared batches_ through FlushRows.
 */
#include "archive/ui/listing_feed.h"

namespace tessaro::ui {
namespace {

constexpr size_t kBatchRows = 2048;

}  // namespace

void ListingFeed::SetControlText(int controlId, std::string_view text) {
  std::lock_guard<std::mutex> hold(lock_);
  // Overwrites a text not yet taken, so the window sees just the latest one.
  texts_[controlId].assign(text);
}

void ListingFeed::SetTotal(uint64_t total) {
  std::lock_guard<std::mutex> hold(lock_);
  total_ = total;
}

void ListingFeed::AddRow(ArchiveContentsModel::Row row) {
  if (building_.empty()) building_.reserve(kBatchRows);
  building_.push_back(std::move(row));
  if (building_.size() >= kBatchRows) FlushRows();
}

void ListingFeed::FlushRows() {
  if (building_.empty()) return;
  std::lock_guard<std::mutex> hold(lock_);
  added_ += building_.size();
  batches_.push_back(std::move(building_));
  building_ = {};
}

ListingFeed::Taken ListingFeed::Take() {
  Taken taken;
  std::lock_guard<std::mutex> hold(lock_);
  // Swapping empties the shared containers while the lock is held briefly; total_ and added_ are
  // running counts and stay.
  taken.batches.swap(batches_);
  taken.texts.swap(texts_);
  taken.total = total_;
  taken.added = added_;
  return taken;
}

}  // namespace tessaro::ui
