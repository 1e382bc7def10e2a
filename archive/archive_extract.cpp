#include "archive/archive_extract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <unordered_map>
#include <vector>

#include "archive/archive_reader.h"
#include "archive/byte_transfer.h"
#include "archive/cipher_stage.h"
#include "archive/compression.h"
#include "archive/entry_codes.h"
#include "archive/extract_path.h"
#include "archive/job_progress.h"
#include "archive/output_file.h"
#include "platform/ansi_text.h"
#include "platform/confirmations.h"
#include "platform/errors.h"
#include "platform/file_copy.h"
#include "platform/file_time_text.h"
#include "platform/file_utils.h"
#include "platform/folder_beneath.h"
#include "platform/hex.h"
#include "platform/job_controls.h"
#include "platform/job_state.h"
#include "platform/paths.h"
#include "platform/report.h"
#include "platform/ui_sink.h"
#include "resources/messages.h"

namespace tessaro {
namespace {

constexpr size_t kCopyChunk = 32768;

// Whether an entry replaces the existing file at its output path, by "Mode OverWrite".
bool ShouldOverwrite(ArchiveJob& job, const ArchiveEntryHeader& header, const std::string& outputPath) {
  FileSizeTimeInfo existing;
  const uint32_t saved = LastErrorCode;
  const bool known = GetFileSizeTime(nullptr, outputPath, &existing) != 0;
  LastErrorCode = saved;
  switch (job.existingFilePolicy) {
    case kItemAsk: {
      FileOverwriteQuestion q;
      q.existingPath = outputPath;
      q.existingDateSize = FormatMessage(kMsgDateSize, {Arg(existing.dateTimeText), Arg(existing.sizeText)});
      q.entryDateSize = FormatMessage(
          kMsgDateSize, {Arg(DateTimeText(header.lastWriteTime)), Arg(std::to_string(header.sourceSize))});
      if (ActiveWizard == kDecryptionWizard) q.modeOverWrite = job.existingFilePolicy;
      const int yes = AskFileOverwrite(job.window, q);
      if (q.modeOverWrite) job.existingFilePolicy = *q.modeOverWrite;
      return yes != 0;
    }
    case kItemNever: return false;
    case kItemAlways: return true;
    case kItemNewer: return known && existing.lastWriteTime > header.lastWriteTime;
    case kItemOlder: return known && existing.lastWriteTime < header.lastWriteTime;
    default: return true;
  }
}

// A check value that does not match: a wrong key or damaged data; nothing is written.
int CrcFailure(UiSink* window, uint32_t computed, const ArchiveEntryHeader& header, const std::string& outputPath) {
  return ReportFailure(
      window, kMsgCrcError, "extract()",
      {Arg(static_cast<unsigned>(computed)), Arg(static_cast<unsigned>(header.crc32)), Arg(outputPath)});
}

// Whether no folder of an entry's output path is a symbolic link, as far as its folders exist; an
// entry that would pass through one is reported and skipped (nothing is asked about it).
bool LinkFree(const ArchiveJob& job, const ArchiveEntryHeader& header, const std::string& outputPath) {
  const OutputPlace place = PlaceOf(job.outputFolder, outputPath);
  const BeneathFolder folder = OpenFolderBeneath(place.base, place.folders, false);
  if (folder.status != BeneathFolder::Status::Link) return true;
  const uint32_t saved = LastErrorCode;
  ReportFailure(job.window, kMsgLinkInPath, "decode()", {Arg(AnsiNameToUtf8(header.name)), Arg(folder.reached)});
  LastErrorCode = saved;
  return false;
}

// Whether an entry may go to `outputPath`: never over an archive the job reads, nor over a file the
// same run wrote already (two entries that come to one name). A refusal is reported like a refused
// name and the entry skipped; the failure code stays as it was.
bool MayWrite(const ArchiveJob& job, const std::string& outputPath) {
  int refusal = 0;
  if (job.files.IsOutput(outputPath, false)) {
    refusal = kMsgWrittenEarlier;
  } else if (job.files.IsInput(outputPath, false)) {
    refusal = kMsgOutputIsInput;
  }
  if (!refusal) return true;
  const uint32_t saved = LastErrorCode;
  ReportFailure(job.window, refusal, "decode()", {Arg(outputPath)});
  LastErrorCode = saved;
  return false;
}

// Puts the finished file `stage` (a temporary file the caller owns) in place of `name` in `folder`:
// renamed when both lie on one file system, else copied; a link at the name is replaced, never
// written through. A replaced file is flushed first; a new one is flushed with the others when the
// archive is done. Then the file gets the entry's times, or today's.
int PlaceOutput(const ArchiveJob& job, const ArchiveEntryHeader& header, TempFilePath& stage, const File& folder,
                const std::string& name, const std::string& outputPath) {
  if (!MoveFileInto(stage.path(), folder, name, NewFileMode(), false)) {
    return ReportFailure(job.window, kMsgCopyFile, "extract()",
                         {Arg(stage.path()), Arg(outputPath), Arg(SystemErrorNumber())});
  }
  if (!OutputExists(stage.path())) stage.Keep();
  // The file is in place: times that cannot be set are reported, the entry still counts as written.
  File placed(::openat(folder.fd(), name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
  const FileTime now = FileTimeNow();
  const bool original = job.restoreFileTime == 0;
  if (!placed.IsOpen()) {
    ReportFailure(job.window, kMsgCreateFileWrite, "SetFileTimeDate()", {Arg(outputPath), Arg(SystemErrorNumber())});
  } else if (!WriteFileTimes(placed.fd(), original ? header.lastAccessTime : now,
                             original ? header.lastWriteTime : now)) {
    ReportFailure(job.window, kMsgSetFileTime, "SetFileTimeDate()", {Arg(SystemErrorNumber())});
  }
  return 1;
}

// The file systems that received extracted files, flushed together once the archive is done: one
// flush instead of one per file, before the job may wipe the archive. Every way out of the archive
// flushes what was placed.
class PendingFlush {
 public:
  PendingFlush() = default;
  PendingFlush(const PendingFlush&) = delete;
  PendingFlush& operator=(const PendingFlush&) = delete;
  ~PendingFlush() {
    for (auto& [device, folder] : folders_) ::syncfs(folder.fd());
  }

  void Add(const std::string& outputPath) {
    const size_t slash = outputPath.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : outputPath.substr(0, slash == 0 ? 1 : slash);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return;
    for (const auto& [device, open] : folders_) {
      if (device == st.st_dev) return;
    }
    File f(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (f.IsOpen()) folders_.emplace_back(st.st_dev, std::move(f));
  }
  // Non-zero when every file system took the flush; 2001 (logged and shown) otherwise.
  int FlushAll(UiSink* window) {
    for (auto& [device, folder] : folders_) {
      if (::syncfs(folder.fd()) != 0)
        return ReportFailure(window, kMsgWrite, "decode()", {Arg(0ul), Arg(SystemErrorNumber())});
    }
    folders_.clear();
    return 1;
  }

 private:
  std::vector<std::pair<dev_t, File>> folders_;
};

}  // namespace

int CopyArcFile2TmpFile(const ArchiveJob& job, File& archive, uint64_t count, TempFilePath* temp, uint32_t* crc) {
  constexpr std::string_view kOp = "CopyArcFile2TmpFile()";
  *temp = GetFileNameTemp(job.window, job.temporaryFolder);
  if (temp->empty()) return 0;
  File out;
  if (!out.Open(temp->path(), File::Mode::Create, 0600)) {
    return ReportFailure(job.window, kMsgCreateFileWrite, kOp, {Arg(temp->path()), Arg(SystemErrorNumber())});
  }
  if (StopIfAborted()) return 0;
  const TransferResult r = TransferBytes(archive, out, count, kCopyChunk, crc);
  if (r.readFailed) {
    return ReportFailure(job.window, kMsgRead, kOp,
                         {Arg(static_cast<unsigned long>(r.chunk)), Arg(static_cast<long>(archive.error()))});
  }
  if (r.writeFailed) {
    return ReportFailure(job.window, kMsgWrite, kOp,
                         {Arg(static_cast<unsigned long>(r.chunk)), Arg(static_cast<long>(out.error()))});
  }
  if (!out.Close()) return ReportFailure(job.window, kMsgWrite, kOp, {Arg(0ul), Arg(static_cast<long>(out.error()))});
  return 1;
}

int extract(const ArchiveJob& job, File& archive, const ArchiveEntryHeader& header, const std::string& outputPath) {
  UiSink* window = job.window;
  ShowJobControl(window, kOutputFileControl, FormatText(" Output file: %s ", {Arg(ShortenPathForDisplay(outputPath))}));
  const std::string shownName = AnsiNameToUtf8(header.name);

  // An entry this program cannot read is reported and passed over. A known type whose mode or order has
  // no pass is reported like an unknown type.
  if (!ValidEncryptionType(window, shownName, header.encryptionType) ||
      !ValidCompressionType(window, shownName, header.compressionType)) {
    return skip(window, archive, header.storedSize);
  }
  if (header.encryptionType != 0 && !HasCipherPass(CipherDirection::Decrypt, header)) {
    const uint32_t saved = LastErrorCode;
    ShowFailure(window, kMsgUnknownEncryption, "ValidEncryptionType()", {Arg(shownName)});
    LastErrorCode = saved;
    return skip(window, archive, header.storedSize);
  }

  const std::string fileName(FindFileName(shownName));
  TempFilePath copied, decrypted, expanded;
  // Without encryption the check value covers the source bytes: the stored ones, or the expanded ones.
  const bool plainEntry = header.encryptionType == 0;
  uint32_t storedCrc = 0;
  if (!CopyArcFile2TmpFile(job, archive, header.storedSize, &copied,
                           plainEntry && header.compressionType == 0 ? &storedCrc : nullptr)) {
    return 0;
  }
  TempFilePath* current = &copied;  // the last stage's output
  if (plainEntry && header.compressionType == 0 && storedCrc != header.crc32)
    return CrcFailure(window, storedCrc, header, outputPath);

  StageCounts plain;
  const bool checked = header.encryptionType >= 1 && header.encryptionType <= 3;
  if (header.encryptionType != 0) {
    decrypted = GetFileNameTemp(window, job.temporaryFolder);
    if (decrypted.empty()) return 0;
    decrypted.MarkPlaintext();
    AddJobLine(job, CipherStageLine(CipherDirection::Decrypt, header, fileName), kLogAll);
    if (!RunCipherStage(window, CipherDirection::Decrypt, header, job.key, BytesToHex(header.iv), current->path(),
                        decrypted.path(), &plain)) {
      return 0;
    }
    current = &decrypted;
  }
  // A wrong key or damaged data: nothing is written.
  if (checked && plain.crc32 != header.crc32) return CrcFailure(window, plain.crc32, header, outputPath);
  if (header.compressionType == 1) {
    AddJobLine(job, FormatText("Decompressing %s using ZIP", {Arg(fileName)}), kLogAll);
    if (header.encryptionType != 0) copied.Remove();
    expanded = GetFileNameTemp(window, job.temporaryFolder);
    if (expanded.empty()) return 0;
    expanded.MarkPlaintext();
    StageCounts source;
    if (!unzip(window, current->path(), expanded.path(), nullptr, &source, header.sourceSize)) {
      if (LastErrorCode != kMsgLargerThanStated) return 0;
      return ReportFailure(window, kMsgLargerThanStated, "extract()",
                           {Arg(shownName), Arg(static_cast<unsigned>(header.sourceSize))});
    }
    if (plainEntry && source.crc32 != header.crc32) return CrcFailure(window, source.crc32, header, outputPath);
    current = &expanded;
  }

  // The folders are made and entered one by one beneath the output folder, never through a link.
  const OutputPlace place = PlaceOf(job.outputFolder, outputPath);
  const BeneathFolder folder = OpenFolderBeneath(place.base, place.folders, true);
  if (folder.status == BeneathFolder::Status::Link)
    return ReportFailure(window, kMsgLinkInPath, "extract()", {Arg(shownName), Arg(folder.reached)});
  if (folder.status != BeneathFolder::Status::Opened)
    return ShowFailure(window, kMsgCreateFolder, "CreateSubDirs()", {Arg(folder.reached)});
  if (!PlaceOutput(job, header, *current, folder.folder, place.name, outputPath)) return 0;
  for (TempFilePath* temp : {&copied, &decrypted, &expanded}) {
    const std::string path = temp->path();
    if (!temp->Remove())
      LogFailureLine(FailureText(kMsgDeleteFile, "extract()", {Arg(path), Arg(SystemErrorNumber())}));
  }
  LastErrorCode = 0;
  return 1;
}

int decode(ArchiveJob& job, const OutputGroup& group) {
  UiSink* window = job.window;
  OpenArchive archive;
  if (OpenArchiveAtFirstEntry(window, "decode()", group.szPath, &archive) != OpenArchiveResult::Opened) return 0;
  job.files.AddInput(group.szPath);
  ShowJobControl(window, kInputFileControl, FormatText(" Input file: %s ", {Arg(ShortenPathForDisplay(group.szPath))}));

  PendingFlush flush;
  std::unordered_map<std::string, uint32_t> selected;
  for (const OutputInput& in : group.inputs) selected.emplace(in.szPath, in.skipCount);

  uint32_t entryFailure = 0;  // the code of the last entry that could not be written
  ArchiveEntryHeader header;
  while (read_header(window, archive.file, &header, nullptr, archive.kind)) {
    if (StopIfAborted()) return 0;
    const auto it = selected.find(header.name);
    if (it == selected.end()) {
      if (!skip(window, archive.file, header.storedSize)) break;
      continue;
    }
    const auto dataStart = archive.file.Tell();
    bool moved = false;  // whether the archive position is past this entry's data
    const auto outputPath =
        EntryOutputPath(window, "decode()", job.outputFolder, header.name, it->second, job.createFolder);
    if (outputPath && LinkFree(job, header, *outputPath) && MayWrite(job, *outputPath) &&
        (!OutputExists(*outputPath) || ShouldOverwrite(job, header, *outputPath))) {
      if (StopIfAborted()) return 0;
      if (extract(job, archive.file, header, *outputPath)) {
        flush.Add(*outputPath);
        job.files.AddOutput(*outputPath);
      } else {
        if (StopIfAborted() || LastErrorCode == kAbortedByUser) return 0;
        // The entry was reported; the job goes on with the next one, after this one's data.
        entryFailure = LastErrorCode;
        if (!dataStart || !archive.file.Seek(*dataStart + header.storedSize)) break;
      }
      moved = true;
    }
    if (!moved && !skip(window, archive.file, header.storedSize)) break;
    CountHandledItem(window, header.sourceSize);
  }
  if (!flush.FlushAll(window)) return 0;
  LastErrorCode = entryFailure;
  return entryFailure == 0 ? 1 : 0;
}

}  // namespace tessaro
