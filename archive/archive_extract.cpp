#include "archive/archive_extract.h"

#include <zlib.h>

#include <cerrno>
#include <optional>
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
#include "platform/pending_flush.h"
#include "platform/report.h"
#include "platform/threaded_output.h"
#include "platform/ui_sink.h"
#include "resources/messages.h"

namespace tessaro {
namespace {

// Entries from this stored size on run their second half (inflate and write) on a thread of their own,
// through this many buffers of this size; smaller ones run on the calling thread alone, as a thread
// costs more than they do.
constexpr uint64_t kOwnThreadFrom = 1u << 20;
constexpr size_t kThreadBuffers = 4;
constexpr size_t kThreadBufferSize = 256 * 1024;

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

// The folder of an entry's output, opened beneath the output folder without following links (made
// when `create`), or the one the last entry went to when it is the same.
const BeneathFolder& EntryFolder(const OutputPlace& place, bool create, ExtractReuse& reuse) {
  const std::string path = place.base + '\0' + place.folders;
  if (reuse.folder.status == BeneathFolder::Status::Opened && reuse.folderPath == path) return reuse.folder;
  reuse.folder = OpenFolderBeneath(place.base, place.folders, create);
  reuse.folderPath = path;
  return reuse.folder;
}

// Whether no folder of an entry's output path is a symbolic link, as far as its folders exist; an
// entry that would pass through one is reported and skipped (nothing is asked about it).
bool LinkFree(const ArchiveJob& job, const ArchiveEntryHeader& header, const std::string& outputPath,
              ExtractReuse& reuse) {
  const OutputPlace place = PlaceOf(job.outputFolder, outputPath);
  const BeneathFolder& folder = EntryFolder(place, false, reuse);
  if (folder.status != BeneathFolder::Status::Link) return true;
  const uint32_t saved = LastErrorCode;
  ReportFailure(job.window, kMsgLinkInPath, "decode()", {Arg(AnsiNameToUtf8(header.name)), Arg(folder.reached)});
  LastErrorCode = saved;
  return false;
}

// Whether an entry may go to an existing `outputPath`: never over an archive the job reads. A refusal
// is reported like a refused name and the entry skipped; the failure code stays as it was.
bool MayWrite(const ArchiveJob& job, const std::string& outputPath) {
  if (!job.files.IsInput(outputPath, false)) return true;
  const uint32_t saved = LastErrorCode;
  ReportFailure(job.window, kMsgOutputIsInput, "decode()", {Arg(outputPath)});
  LastErrorCode = saved;
  return false;
}

// Gives the finished output the entry's times, or today's. Times that cannot be set are reported; the
// entry still counts as written.
void SetOutputTimes(const ArchiveJob& job, const ArchiveEntryHeader& header, File& output) {
  const FileTime now = FileTimeNow();
  const bool original = job.restoreFileTime == 0;
  if (!WriteFileTimes(output.fd(), original ? header.lastAccessTime : now, original ? header.lastWriteTime : now)) {
    const uint32_t saved = LastErrorCode;
    ReportFailure(job.window, kMsgSetFileTime, "SetFileTimeDate()", {Arg(SystemErrorNumber())});
    LastErrorCode = saved;
  }
}

// The outcomes of an entry whose problem was just reported (the reporter's 0 is passed through
// for the sake of one-line returns): the data failed, or the entry's own output path did.
ExtractOutcome Failed(int /*reported*/) { return ExtractOutcome::Failed; }
ExtractOutcome LeftOut(int /*reported*/) { return ExtractOutcome::LeftOut; }

// An entry of a type this program cannot read, reported: its data is passed over.
ExtractOutcome PassOver(UiSink* window, File& archive, const ArchiveEntryHeader& header) {
  return skip(window, archive, header.storedSize) ? ExtractOutcome::LeftOut : ExtractOutcome::Failed;
}

}  // namespace

ExtractOutcome extract(const ArchiveJob& job, File& archive, const ArchiveEntryHeader& header,
                       const std::string& outputPath, ExtractReuse* reuse) {
  constexpr std::string_view kOp = "extract()";
  UiSink* window = job.window;
  ShowJobControl(window, kOutputFileControl, FormatText(" Output file: %s ", {Arg(ShortenPathForDisplay(outputPath))}));
  const std::string shownName = AnsiNameToUtf8(header.name);

  // An entry this program cannot read is reported and passed over. A known type whose mode or order has
  // no pass is reported like an unknown type.
  if (!ValidEncryptionType(window, shownName, header.encryptionType) ||
      !ValidCompressionType(window, shownName, header.compressionType)) {
    return PassOver(window, archive, header);
  }
  if (header.encryptionType != 0 && !HasCipherPass(CipherDirection::Decrypt, header)) {
    const uint32_t saved = LastErrorCode;
    ShowFailure(window, kMsgUnknownEncryption, "ValidEncryptionType()", {Arg(shownName)});
    LastErrorCode = saved;
    return PassOver(window, archive, header);
  }

  // The folders are made and entered one by one beneath the output folder, never through a link; the
  // file is built beside its final name and renamed into place only once every check passed.
  std::optional<ExtractReuse> ownReuse;
  ExtractReuse& shared = reuse ? *reuse : ownReuse.emplace();
  const OutputPlace place = PlaceOf(job.outputFolder, outputPath);
  const BeneathFolder* folder = &EntryFolder(place, true, shared);
  FileInFolder output;
  if (folder->status == BeneathFolder::Status::Opened && !output.Open(folder->folder, place.name) && errno == ENOENT) {
    // The folder kept open from the last entry is gone: made anew.
    shared.folder = {};
    folder = &EntryFolder(place, true, shared);
  }
  if (folder->status == BeneathFolder::Status::Link)
    return LeftOut(ReportFailure(window, kMsgLinkInPath, kOp, {Arg(shownName), Arg(folder->reached)}));
  if (folder->status != BeneathFolder::Status::Opened)
    return LeftOut(ShowFailure(window, kMsgCreateFolder, "CreateSubDirs()", {Arg(folder->reached)}));
  if (!output.file().IsOpen() && !output.Open(folder->folder, place.name))
    return LeftOut(ReportFailure(window, kMsgCreateFileWrite, kOp, {Arg(outputPath), Arg(SystemErrorNumber())}));

  const std::string fileName(FindFileName(shownName));
  const bool compressed = header.compressionType == 1;
  CipherStream* cipher = nullptr;
  if (header.encryptionType != 0) {
    cipher = shared.ciphers.For(CipherDirection::Decrypt, header, job.key, BytesToHex(header.iv), header.storedSize);
    if (!cipher->ready())
      return Failed(ReportFailure(window, kMsgAlloc, kOp, {Arg(2048ul), Arg(static_cast<long>(ENOMEM))}));
    AddJobLine(job, CipherStageLine(CipherDirection::Decrypt, header, fileName), kLogAll);
  }
  ExpandStream* expand = nullptr;
  if (compressed) {
    expand = &shared.expand;
    expand->Restart();
    AddJobLine(job, FormatText("Decompressing %s using ZIP", {Arg(fileName)}), kLogAll);
  }

  // The stream: archive -> cipher -> inflate -> output. What the inflater refuses is reported only
  // once the cipher's check value is known: a wrong key shows as a CRC error, as damaged data does.
  uLong outputCrc = ::crc32(0L, Z_NULL, 0);
  uint64_t outputBytes = 0;
  bool tooLarge = false, expandStopped = false;
  size_t failedWrite = 0;
  const ByteOutput toOutput = [&](const uint8_t* data, size_t size) {
    if (compressed && size > header.sourceSize - outputBytes) {
      tooLarge = true;
      return false;
    }
    if (!output.file().Write(data, size)) {
      failedWrite = size;
      return false;
    }
    outputCrc = ::crc32(outputCrc, data, static_cast<uInt>(size));
    outputBytes += size;
    return true;
  };
  const ByteOutput toExpand = [&](const uint8_t* data, size_t size) {
    if (!expandStopped && !expand->Put(data, size, toOutput)) expandStopped = true;
    return failedWrite == 0;
  };
  const ByteOutput& afterCipher = compressed ? toExpand : toOutput;
  // A large entry inflates and writes on a thread of its own while this one reads and deciphers.
  std::optional<ThreadedOutput> thread;
  if (header.storedSize >= kOwnThreadFrom) thread.emplace(afterCipher, kThreadBuffers, kThreadBufferSize);
  const ByteOutput toThread = [&](const uint8_t* data, size_t size) { return thread->Put(data, size); };
  const ByteOutput& toSecondHalf = thread ? toThread : afterCipher;
  const ByteOutput toCipher = [&](const uint8_t* data, size_t size) { return cipher->Put(data, size, toSecondHalf); };
  bool ok = PassBytes(window, kOp, archive, header.storedSize, header.storedSize, cipher ? toCipher : toSecondHalf,
                      nullptr) != 0;
  if (ok && cipher) ok = cipher->Finish(toSecondHalf);
  if (thread && !thread->Finish()) ok = false;
  if (ok && compressed && !expandStopped && !expand->Finish(toOutput)) expandStopped = true;
  if (failedWrite != 0) {
    return Failed(
        ReportFailure(window, kMsgWrite, kOp,
                      {Arg(static_cast<unsigned long>(failedWrite)), Arg(static_cast<long>(output.file().error()))}));
  }
  if (!ok) return ExtractOutcome::Failed;  // reported by the read, or an abort

  // A wrong key or damaged data: nothing is written.
  const bool checked = header.encryptionType >= 1 && header.encryptionType <= 3;
  if (checked && cipher->crc32() != header.crc32)
    return Failed(CrcFailure(window, cipher->crc32(), header, outputPath));
  if (expandStopped) {
    if (tooLarge) {
      return Failed(ReportFailure(window, kMsgLargerThanStated, kOp,
                                  {Arg(shownName), Arg(static_cast<unsigned>(header.sourceSize))}));
    }
    if (expand->failure() == ExpandStream::Failure::NoInflater)
      return Failed(ShowFailure(window, kMsgGzopen, "unzip()", {Arg(shownName)}));
    return Failed(ShowFailure(window, kMsgGzread, "unzip()", {Arg(kCompressionTransferSize)}));
  }
  // Without encryption the check value covers the source bytes: the stored ones, or the expanded ones.
  if (header.encryptionType == 0 && static_cast<uint32_t>(outputCrc) != header.crc32)
    return Failed(CrcFailure(window, static_cast<uint32_t>(outputCrc), header, outputPath));

  SetOutputTimes(job, header, output.file());
  const std::string built = folder->reached + "/" + output.temporaryName();
  if (!output.Commit(NewFileMode(), false))
    return LeftOut(ReportFailure(window, kMsgCopyFile, kOp, {Arg(built), Arg(outputPath), Arg(SystemErrorNumber())}));
  LastErrorCode = 0;
  return ExtractOutcome::Written;
}

int decode(ArchiveJob& job, const OutputGroup& group, DecodeReport* report) {
  UiSink* window = job.window;
  DecodeReport ownReport;
  DecodeReport& met = report ? *report : ownReport;
  met = {};
  OpenArchive archive;
  if (OpenArchiveAtFirstEntry(window, "decode()", group.szPath, &archive) != OpenArchiveResult::Opened) return 0;
  job.files.AddInput(group.szPath);
  ShowJobControl(window, kInputFileControl, FormatText(" Input file: %s ", {Arg(ShortenPathForDisplay(group.szPath))}));

  PendingFlush flush;
  ExtractReuse reuse;
  std::unordered_map<std::string, uint32_t> selected;
  for (const OutputInput& in : group.inputs) selected.emplace(in.szPath, in.skipCount);

  bool readToEnd = true;  // false once a reported failure to read or skip ended the list early
  ArchiveEntryHeader header;
  while (true) {
    if (!read_header(window, archive.file, &header, nullptr, archive.kind)) {
      readToEnd = LastErrorCode == 0;  // the end marker, or a reported damaged header
      break;
    }
    if (StopIfAborted()) return 0;
    const auto it = selected.find(header.name);
    if (it == selected.end()) {
      if (skip(window, archive.file, header.storedSize)) continue;
      readToEnd = false;
      break;
    }
    const auto dataStart = archive.file.Tell();
    bool moved = false;  // whether the archive position is past this entry's data
    const auto outputPath =
        EntryOutputPath(window, "decode()", job.outputFolder, header.name, it->second, job.createFolder);
    // Only a path where something exists can be an archive of the job or a file it wrote. A file this
    // job restored from another entry is decided like any existing file, and the archive is marked.
    bool wanted = false;  // whether the entry goes to its output path
    if (!outputPath || !LinkFree(job, header, *outputPath, reuse)) {
      met.incomplete = true;
    } else if (!OutputExists(*outputPath)) {
      wanted = true;
    } else if (!MayWrite(job, *outputPath)) {
      met.incomplete = true;
    } else {
      if (job.files.IsOutput(*outputPath, false)) met.metOwnOutput = true;
      wanted = ShouldOverwrite(job, header, *outputPath);
    }
    if (wanted) {
      if (StopIfAborted()) return 0;
      const ExtractOutcome outcome = extract(job, archive.file, header, *outputPath, &reuse);
      if (outcome == ExtractOutcome::Written) {
        if (job.wipesArchives) flush.Add(*outputPath);
        job.files.AddOutput(*outputPath);
      } else {
        met.incomplete = true;
        // Damaged data or a wrong key ends the archive (and the job) at its first entry: one message,
        // nothing written after it.
        if (outcome == ExtractOutcome::Failed || StopIfAborted()) return 0;
        // An entry left out for its own output path was reported; the next one follows its data.
        if (!dataStart || !archive.file.Seek(*dataStart + header.storedSize)) {
          readToEnd = false;
          break;
        }
      }
      moved = true;
    }
    if (!moved && !skip(window, archive.file, header.storedSize)) {
      readToEnd = false;
      break;
    }
    CountHandledItem(window, header.sourceSize);
  }
  if (!readToEnd) met.incomplete = true;
  if (!flush.FlushAll(window, "decode()")) return 0;
  LastErrorCode = 0;
  return 1;
}

}  // namespace tessaro
