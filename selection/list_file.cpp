#include "selection/list_file.h"

#include "platform/abort_request.h"
#include "platform/errors.h"
#include "platform/file_copy.h"
#include "platform/paths.h"
#include "platform/report.h"
#include "platform/ui_sink.h"
#include "resources/messages.h"
#include "selection/file_list.h"

namespace tessaro {
namespace {

constexpr size_t kMaxLineLength = 259;
constexpr size_t kWriteBlock = 65536;
constexpr uint64_t kStatusEvery = 50;

void SetStatus(UiSink* owner, int control, const std::string& text) {
  if (owner) owner->SetControlText(control, text);
}

// The number of lines the reader will find, for the status text shown while it reads.
unsigned long CountLines(std::string_view text) {
  unsigned long lines = 0;
  size_t pos = 0;
  while (ReadListLine(text, &pos)) ++lines;
  return lines;
}

}  // namespace

std::optional<std::string> ReadListLine(std::string_view text, size_t* pos) {
  size_t i = *pos;
  if (i >= text.size()) return std::nullopt;
  const size_t start = i;
  while (i < text.size() && text[i] != '\n' && text[i] != '\r') ++i;
  std::string_view line = text.substr(start, i - start);
  if (i < text.size()) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    ++i;
  }
  *pos = i;
  // A path ends at a NUL byte, as a C string would.
  line = line.substr(0, line.find('\0'));
  if (line.size() > kMaxLineLength) line = line.substr(0, kMaxLineLength);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  return std::string(line);
}

int SaveListToFile(UiSink* owner, const std::string& fileName, const FileList& list) {
  constexpr std::string_view kOp = "SaveListToFile()";
  // Written beside the old list and renamed over it, so a failed save keeps the old list.
  ReplacementFile out;
  if (!out.Open(fileName, 0644)) {
    return ReportFailure(owner, kMsgCreateFileWrite, kOp, {Arg(fileName), Arg(SystemErrorNumber())});
  }
  std::string block;
  auto flush = [&] {
    if (!out.file().Write(block.data(), block.size())) {
      return ReportFailure(owner, kMsgWrite, kOp,
                           {Arg(static_cast<unsigned long>(block.size())), Arg(SystemErrorNumber())});
    }
    block.clear();
    return 1;
  };
  for (const FileListNode* node = list.first(); node; node = node->pNext) {
    block += node->szPath;
    block += '\n';
    if (block.size() >= kWriteBlock && !flush()) return 0;
  }
  if (!flush()) return 0;
  if (!out.Commit()) return ReportFailure(owner, kMsgCreateFileWrite, kOp, {Arg(fileName), Arg(SystemErrorNumber())});
  return 1;
}

int GetListFromFile(UiSink* owner, FileListView* view, const std::string& fileName, FileList& list, bool sorted,
                    bool* confirmCancel) {
  const std::optional<std::string> text = ReadWholeFile(fileName);
  if (!text) return 0;
  AbortRequested = false;
  SetStatus(owner, 2189, FormatText("%s (%lu files) ", {Arg(FindFileName(fileName)), Arg(CountLines(*text))}));

  // Read: every line that names an existing file yields a node, the listed one or a new one.
  unsigned long read = 0;
  bool aborted = false;
  size_t pos = 0;
  while (std::optional<std::string> line = ReadListLine(*text, &pos)) {
    FileListNode* node = FindPathInList(*line, list, sorted);
    if (!node) node = AddPathToList(*line, list, sorted);
    if (node) {
      if (read % kStatusEvery == 0) SetStatus(owner, 2188, FormatText("Reading, %lu file(s) read ", {Arg(read)}));
      ++read;
    }
    PumpMessages(owner);
    if (AbortRequested && AbortConfirmed(owner, "Do you want to abort the read operation ?", confirmCancel)) {
      aborted = true;
      break;
    }
  }
  SetStatus(owner, 2189, "0 Byte ");
  AbortRequested = false;
  if (read == 0) {
    // An abort before the first file is no reason to claim that none exists.
    if (!aborted && owner) owner->ShowInfo("GetListFromFile()", FormatMessage(kMsgNoListedFileExists, {Arg(fileName)}));
    return 0;
  }

  // Show: the whole list, earlier entries and loaded ones, is handed to the view again.
  SelectedFileCount = 0;
  SelectedByteCount = 0;
  if (view) {
    view->SetProgressRange(read);
    view->DeleteAllRows();
  }
  uint64_t handed = 0;
  for (FileListNode* node = list.first(); node;) {
    // The adder may remove the node it is given.
    FileListNode* next = node->pNext;
    if (view) {
      view->AddNodeToListView(node);
      view->StepProgress();
    }
    node = next;
    if (++handed % kStatusEvery != 0) continue;
    PumpMessages(owner);
    if (AbortRequested && AbortConfirmed(owner, "Do you want to abort the add operation ?", confirmCancel)) {
      // The list keeps exactly the rows shown so far.
      list.EraseFrom(next);
      if (view) view->ResetProgress();
      return 0;
    }
  }
  if (view) {
    view->ResetProgress();
    view->FocusFirstRow();
  }
  return 1;
}

}  // namespace tessaro
