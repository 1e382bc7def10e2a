#pragma once
// What a listing on a worker thread hands to the window: the rows read since the window last looked,
// the latest text of each numbered control and the count of rows to come. The worker only stores
// under a lock; the window takes everything at once on its own timer, so a listing of hundreds of
// thousands of entries never floods the window's event queue with one event per entry. Boxes and
// questions go to the window's owner as usual.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "archive/ui/archive_contents_model.h"
#include "platform/ui_sink.h"

namespace tessaro::ui {

class ListingFeed : public UiSink {
 public:
  // `boxes` shows the errors and questions of the listing (GuiOwner); it must outlive the feed.
  explicit ListingFeed(UiSink* boxes) : boxes_(boxes) {}

  void ShowError(std::string_view caption, std::string_view text) override { boxes_->ShowError(caption, text); }
  void ShowInfo(std::string_view caption, std::string_view text) override { boxes_->ShowInfo(caption, text); }
  Answer Ask(std::string_view caption, std::string_view text, Buttons buttons) override {
    return boxes_->Ask(caption, text, buttons);
  }
  void AppendProgressLine(std::string_view line) override { boxes_->AppendProgressLine(line); }
  void SetControlText(int controlId, std::string_view text) override;

  // Worker side: the number of rows the listing will hand over, then each row, then FlushRows. Rows
  // are handed over in batches built outside the lock, so the window never waits while a large
  // batch grows.
  void SetTotal(uint64_t total);
  void AddRow(ArchiveContentsModel::Row row);
  void FlushRows();

  // Window side: everything stored since the last call.
  struct Taken {
    std::vector<std::vector<ArchiveContentsModel::Row>> batches;
    std::map<int, std::string> texts;  // the latest text per control
    uint64_t total = 0;
    uint64_t added = 0;
  };
  Taken Take();

 private:
  UiSink* boxes_;
  std::vector<ArchiveContentsModel::Row> building_;  // the worker's own
  std::mutex lock_;
  std::vector<std::vector<ArchiveContentsModel::Row>> batches_;
  std::map<int, std::string> texts_;
  uint64_t total_ = 0;
  uint64_t added_ = 0;
};

}  // namespace tessaro::ui
