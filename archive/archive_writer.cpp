#include "archive/archive_writer.h"

#include <fcntl.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <vector>

#include "archive/archive_reader.h"
#include "archive/byte_transfer.h"
#include "archive/cipher_stage.h"
#include "archive/entry_list.h"
#include "archive/job_progress.h"
#include "archive/output_file.h"
#include "archive/sfx_output.h"
#include "platform/confirmations.h"
#include "platform/errors.h"
#include "platform/file_attributes.h"
#include "platform/file_copy.h"
#include "platform/file_identity.h"
#include "platform/file_time.h"
#include "platform/file_utils.h"
#include "platform/hex.h"
#include "platform/job_controls.h"
#include "platform/paths.h"
#include "platform/report.h"
#include "platform/temp_file.h"
#include "platform/ui_sink.h"
#include "resources/messages.h"

namespace tessaro {
namespace {

constexpr size_t kCopyChunk = 32768;
constexpr uint8_t kHostSystem = 2;  // the Windows NT family: the closest kind of system to this one
constexpr uint64_t kFourGiB = 1ull << 32;
constexpr uint64_t kWritebackStep = 4u << 20;

// Refuses a source or entry data of 4 GiB or more: the format's sizes are 32-bit.
int TooLarge(UiSink* window, std::string_view operation, const std::string& path) {
  return ReportFailure(window, kMsgTooLargeForEntry, operation, {Arg(path)});
}

// The compressed size as a share of the source size in tenths of a per cent, in 32-bit arithmetic.
uint32_t CompressionRatio(uint32_t compressed, uint32_t source) {
  uint32_t x = compressed, y = source;
  for (int i = 0; i < 3; ++i) {
    if (x > 429496729u) {
      y /= 10;
    } else {
      x *= 10;
    }
  }
  if (static_cast<uint64_t>(x) + y / 2 > 0xFFFFFFFFull) {
    x /= 2;
    y /= 2;
  }
  return y == 0 ? 0 : (x + y / 2) / y;
}

std::string DateSizeLine(const std::string& dateTime, const std::string& size) {
  return FormatMessage(kMsgDateSize, {Arg(dateTime), Arg(size)});
}

bool IsArchiveKind(ArchiveKind kind) {
  return kind == ArchiveKind::PlainArchive || kind == ArchiveKind::SelfExtractingArchive;
}

// What the "Output file already exists" dialog shows of a file.
OutputFileFacts ExamineOutput(const std::string& path) {
  OutputFileFacts facts;
  FileSizeTimeInfo info;
  facts.exists = OutputExists(path);
  if (!facts.exists) return facts;
  const ArchiveKind kind = GetArchiveKind(path);
  facts.isArchive = IsArchiveKind(kind);
  const uint32_t saved = LastErrorCode;
  if (GetFileSizeTime(nullptr, path, &info)) facts.dateSizeLine = DateSizeLine(info.dateTimeText, info.sizeText);
  LastErrorCode = saved;
  return facts;
}

int Cancelled(const ArchiveJob& job) {
  AddJobLine(job, FormatText("Current thread %d aborted by user !", {Arg(job.threadNumber)}), kLogSummary);
  LastErrorCode = kAbortedByUser;
  return 0;
}

// Whether a source replaces the kept entry of the same name, by the replace policy (asking when it
// says so).
bool ShouldReplace(ArchiveJob& job, const ArchiveEntryRecord& kept, const FileSizeTimeInfo& source,
                   const std::string& keptLine, const std::string& sourceLine) {
  switch (job.replacePolicy) {
    case kItemAsk: {
      ItemReplaceQuestion q{kept.szName, keptLine, sourceLine, job.replacePolicy};
      const int yes = AskItemReplace(job.window, q);
      job.replacePolicy = q.modeReplace;
      return yes != 0;
    }
    case kItemNever: return false;
    case kItemAlways: return true;
    case kItemNewer: return kept.timeValue < source.timeValue;
    case kItemOlder: return kept.timeValue >= source.timeValue;
    default: return true;
  }
}

// Takes the output's lock for the rest of the job: a second job on the same output fails here, before
// it reads or writes anything.
int LockOutput(ArchiveJob& job, const std::string& output) {
  if (job.files.LockOutput(output)) return 1;
  if (errno == EWOULDBLOCK) return ReportFailure(job.window, kMsgOutputInUse, "encode()", {Arg(output)});
  return ReportFailure(job.window, kMsgCreateFileWrite, "encode()", {Arg(output), Arg(SystemErrorNumber())});
}

// The files a job writes one archive to: the output (an old archive may lie among the inputs) and its
// file under construction. Neither changes while the entries are added, so each is looked up once.
struct ArchiveBeingWritten {
  std::optional<FileIdentity> output, building;
};

// Whether `source` is this job's own: one of `written`, or an output an earlier group of the run wrote.
bool IsJobOutput(const ArchiveJob& job, const std::string& source, const ArchiveBeingWritten& written) {
  const auto id = IdentityOf(source, true);
  if (!id) return false;
  return id == written.output || id == written.building || job.files.IsOutput(source, true);
}

// The extractor program in front of a self-extracting archive: its stored form is written to a
// temporary file of the job's temporary folder and expanded from there into the archive.
int WriteExtractor(const ArchiveJob& job, File& archive) {
  TempFilePath stored = GetFileNameTemp(job.window, job.temporaryFolder);
  if (stored.empty()) return 0;
  if (!write_sfx(job.window, stored.path())) return 0;
  uint64_t expanded = 0;
  if (!unzip(job.window, stored.path(), archive, &expanded)) return 0;
  stored.Remove();  // done with it before the entries take their temporary space
  return 1;
}

}  // namespace

int GetHeader(const ArchiveJob& job, const std::string& sourcePath, ArchiveEntryHeader* header) {
  constexpr std::string_view kOp = "GetHeader()";
  *header = ArchiveEntryHeader{};
  header->magic = ArchiveMagic;
  header->hostSystem = kHostSystem;
  header->name = sourcePath;
  header->nameLength = static_cast<uint32_t>(sourcePath.size() + 1);
  header->compressionType = job.compressionType;
  header->encryptionType = job.encryptionType;
  header->cipherMode = job.encryptionMode;
  header->cipherOrder = job.encryptionOrder;
  HexToBytes(job.iv, header->iv);

  File source;
  if (!source.Open(sourcePath, File::Mode::Read))
    return ReportFailure(job.window, kMsgOpenRead, kOp, {Arg(sourcePath), Arg(SystemErrorNumber())});
  FileTimes times;
  if (!ReadFileTimes(source.fd(), &times))
    return ReportFailure(job.window, kMsgGetFileTime, kOp, {Arg(SystemErrorNumber())});
  header->creationTime = times.creation;
  header->lastAccessTime = times.lastAccess;
  header->lastWriteTime = times.lastWrite;
  source.Close();
  header->attributes = GetFileAttributesOf(sourcePath);
  if (header->attributes == kInvalidAttributes) {
    return ReportFailure(job.window, kMsgGetAttributes, kOp, {Arg(sourcePath), Arg(SystemErrorNumber())});
  }
  return 1;
}

int copy(UiSink* window, File& from, File& to, const ArchiveEntryHeader& header, uint32_t headerLength,
         uint32_t storedSize) {
  constexpr std::string_view kOp = "copy()";
  if (!write_header(window, to, header, headerLength)) return 0;
  const TransferResult r = TransferBytes(from, to, storedSize, kCopyChunk);
  if (r.readFailed)
    return ReportFailure(window, kMsgRead, kOp,
                         {Arg(static_cast<unsigned long>(r.chunk)), Arg(static_cast<long>(from.error()))});
  if (r.writeFailed)
    return ReportFailure(window, kMsgWrite, kOp,
                         {Arg(static_cast<unsigned long>(r.chunk)), Arg(static_cast<long>(to.error()))});
  return 1;
}

int add(const ArchiveJob& job, File& archive, ArchiveEntryHeader* header, EntryStreams* streams) {
  constexpr std::string_view kOp = "add()";
  UiSink* window = job.window;
  const std::string& sourcePath = header->name;
  const std::string fileName(FindFileName(sourcePath));
  ShowJobControl(window, kInputFileControl, FormatText(" Input file: %s ", {Arg(ShortenPathForDisplay(sourcePath))}));

  const auto headerPosition = archive.Tell();
  if (!headerPosition) return ReportFailure(window, kMsgSeek, kOp, {Arg(0ul), Arg(SystemErrorNumber())});
  const uint32_t headerLength = HeaderLengthOf(*header);
  if (!write_header(window, archive, *header, headerLength)) return 0;

  std::optional<EntryStreams> ownStreams;
  if (!streams) streams = &ownStreams.emplace();
  // The source may have been opened, and its deflate begun, while the entry before was ending. Either
  // way it is read leaving its access time alone where the system lets us (its owner, or root).
  File opened;
  File* started = streams->deflater.Started(sourcePath);
  if (!started && !opened.Open(sourcePath, File::Mode::ReadKeepingAccessTime) &&
      (errno != EPERM || !opened.Open(sourcePath, File::Mode::Read))) {
    return ReportFailure(window, kMsgOpenRead, kOp, {Arg(sourcePath), Arg(SystemErrorNumber())});
  }
  File& source = started ? *started : opened;
  const uint64_t sourceSize = source.Size().value_or(UINT64_MAX);
  const bool compressed = header->compressionType == 1;
  CipherStream* cipher = nullptr;
  if (header->encryptionType != 0) {
    cipher = streams->ciphers.For(CipherDirection::Encrypt, *header, job.key, job.iv, sourceSize);
    if (!cipher) return ReportFailure(window, kMsgUnknownEncryption, kOp, {Arg(fileName)});
    if (!cipher->ready()) return ReportFailure(window, kMsgAlloc, kOp, {Arg(2048ul), Arg(static_cast<long>(ENOMEM))});
  }

  // The stream: source -> deflate -> cipher -> archive, each stage handing its output to the next.
  StageCounts check;  // the check value and the source size
  uint64_t storedBytes = 0, compressedBytes = 0;
  const ByteOutput toArchive = [&](const uint8_t* data, size_t size) {
    if (!archive.Write(data, size)) {
      return ReportFailure(window, kMsgWrite, kOp,
                           {Arg(static_cast<unsigned long>(size)), Arg(static_cast<long>(archive.error()))}) != 0;
    }
    storedBytes += size;
    return true;
  };
  const ByteOutput toCipher = [&](const uint8_t* data, size_t size) { return cipher->Put(data, size, toArchive); };
  const ByteOutput& afterSource = cipher ? toCipher : toArchive;
  if (compressed) {
    const std::string line = FormatText("Compressing %s using ZIP", {Arg(fileName)});
    AddJobLine(job, line, kNotLogged);
    const ByteOutput counted = [&](const uint8_t* data, size_t size) {
      compressedBytes += size;
      return afterSource(data, size);
    };
    if (!streams->deflater.Deflate(window, source, counted, &check, streams->readThrough)) return 0;
    if (cipher && !cipher->Finish(toArchive)) return 0;
    if (check.bytes >= kFourGiB) return TooLarge(window, kOp, sourcePath);
    const uint32_t ratio = CompressionRatio(static_cast<uint32_t>(compressedBytes), static_cast<uint32_t>(check.bytes));
    ReplaceJobLine(job, FormatText("%s, Ratio: %d.%d%%", {Arg(line), Arg(ratio / 10), Arg(ratio % 10)}), kLogAll);
    if (cipher) AddJobLine(job, CipherStageLine(CipherDirection::Encrypt, *header, fileName), kLogAll);
  } else {
    if (cipher) AddJobLine(job, CipherStageLine(CipherDirection::Encrypt, *header, fileName), kLogAll);
    if (!PassBytes(window, kOp, source, std::nullopt, sourceSize, afterSource, &check)) return 0;
    if (cipher && !cipher->Finish(toArchive)) return 0;
  }
  // With encryption the check value is that of the bytes the cipher saw.
  if (cipher) check.crc32 = cipher->crc32();
  if (check.bytes >= kFourGiB || storedBytes >= kFourGiB) return TooLarge(window, kOp, sourcePath);

  header->crc32 = check.crc32;
  header->storedSize = static_cast<uint32_t>(storedBytes);
  header->sourceSize = static_cast<uint32_t>(check.bytes);
  if (!archive.Seek(*headerPosition)) {
    return ReportFailure(window, kMsgSeek, kOp,
                         {Arg(static_cast<unsigned long>(*headerPosition)), Arg(static_cast<long>(archive.error()))});
  }
  if (!write_header(window, archive, *header, headerLength)) return 0;
  if (!archive.Seek(*headerPosition + 3 + headerLength + storedBytes)) {
    return ReportFailure(window, kMsgSeek, kOp, {Arg(2ul), Arg(static_cast<long>(archive.error()))});
  }
  LastErrorCode = 0;
  return 1;
}

int encode(ArchiveJob& job, OutputGroup* group) {
  constexpr std::string_view kOp = "encode()";
  UiSink* window = job.window;

  // 1. The output is this job's alone; an existing one is written anew, or its entries kept.
  if (job.selfExtracting) group->szPath = WithSfxExtension(group->szPath);
  if (!LockOutput(job, group->szPath)) return 0;
  bool keep = false;
  ArchiveKind oldKind = ArchiveKind::NotAnArchive;
  if (OutputExists(group->szPath) && job.overwritePolicy != kOutputOverwrite) {
    oldKind = GetArchiveKind(group->szPath);
    if (job.overwritePolicy == kOutputAsk || !IsArchiveKind(oldKind)) {
      OutputExistsQuestion q;
      q.outputPath = group->szPath;
      q.facts = ExamineOutput(group->szPath);
      q.convertToSfx = job.selfExtracting;
      q.examine = ExamineOutput;
      q.modeOverwrite = job.overwritePolicy;
      OutputExistsAnswer answer;
      const int chosen = AskOutputExists(window, q, &answer);
      job.overwritePolicy = q.modeOverwrite;
      if (!chosen) return Cancelled(job);
      if (!answer.newPath.empty()) {
        group->szPath = answer.newPath;
        if (!LockOutput(job, group->szPath)) return 0;
      }
      keep = answer.choice == OutputChoice::Add;
      if (keep) oldKind = GetArchiveKind(group->szPath);
      if (keep && !IsArchiveKind(oldKind)) keep = false;
    } else {
      keep = true;
    }
  }
  const std::string& output = group->szPath;
  ArchiveEntryList kept(ArchiveEntryList::Order::ByNameDescending);
  if (keep && !GetArcFiles(window, kept, output)) {
    if (LastErrorCode == 0) LastErrorCode = kMsgHeaderSum;
    return 0;
  }

  // 2. and 3. The new archive, built beside the output.
  ShowJobControl(window, kOutputFileControl, FormatText(" Output file: %s ", {Arg(ShortenPathForDisplay(output))}));
  ReplacementFile out;
  if (!out.Open(output, NewFileMode(), true, LinkAtDestination::ReplaceLink))
    return ReportFailure(window, kMsgCreateFileWrite, kOp, {Arg(output), Arg(SystemErrorNumber())});
  if (job.selfExtracting && !WriteExtractor(job, out.file())) return 0;

  // 4. The sources.
  uint32_t addedCount = 0;
  EntryStreams streams;
  uint64_t notStarted = 0;  // where the data not yet sent on its way to the device starts
  for (OutputInput& input : group->inputs) {
    input.written = false;
  }
  const ArchiveBeingWritten written{IdentityOf(output, true), IdentityOf(out.temporaryPath(), true)};
  size_t next = 0;  // the input after the one in its turn
  // The next source is started while an entry ends, unless its turn may keep the old entry instead.
  streams.readThrough = [&] {
    if (next >= group->inputs.size()) return;
    const std::string& source = group->inputs[next].szPath;
    if (!keep || !kept.Find(source)) streams.deflater.StartAhead(source);
  };
  for (OutputInput& input : group->inputs) {
    ++next;
    if (StopIfAborted()) return 0;
    const std::string& source = input.szPath;
    if (IsJobOutput(job, source, written)) {
      AddJobLine(job, FormatText("Leaving out %s: it is an output of this job", {Arg(source)}), kLogAll);
      CountHandledItem(window, 0);
      continue;
    }
    ArchiveEntryHeader header;
    if (!GetHeader(job, source, &header)) return 0;
    FileSizeTimeInfo info;
    if (!GetFileSizeTime(window, source, &info)) return 0;
    if (info.sizeHigh != 0) return TooLarge(window, kOp, source);
    const uint64_t size = info.sizeLow;

    bool write = true;
    if (const ArchiveEntryRecord* old = keep ? kept.Find(source) : nullptr) {
      const std::string sourceLine = DateSizeLine(info.dateTimeText, info.sizeText);
      const std::string keptLine = DateSizeLine(old->szDateTime, std::to_string(old->sourceSize));
      write = ShouldReplace(job, *old, info, keptLine, sourceLine);
      if (StopIfAborted()) return 0;
      if (write) {
        const std::string name(FindFileName(source));
        AddJobLine(job,
                   FormatText("Replacing %s (%s) with %s (%s)", {Arg(name), Arg(keptLine), Arg(name), Arg(sourceLine)}),
                   kLogAll);
        kept.Remove(source);
      }
    }
    if (write) {
      if (!add(job, out.file(), &header, &streams)) return 0;
      input.written = true;
      ++addedCount;
      // What was written starts on its way to the device while the next entries are prepared, so
      // that the flush before the rename has little left to wait for; a few MiB at a time, as one
      // call per small file costs more than the file itself.
      const auto written = out.file().Tell();
      if (written && *written - notStarted >= kWritebackStep) {
        sync_file_range(out.file().fd(), static_cast<off_t>(notStarted), 0, SYNC_FILE_RANGE_WRITE);
        notStarted = *written;
      }
    }
    CountHandledItem(window, size);
  }

  // 5. The kept entries, in their old order.
  if (addedCount > 0 && keep && !kept.empty()) {
    OpenArchive old;
    if (OpenArchiveAtFirstEntry(window, kOp, output, &old) != OpenArchiveResult::Opened) {
      if (LastErrorCode == 0) LastErrorCode = kMsgHeaderSum;
      return 0;
    }
    ArchiveEntryHeader header;
    uint32_t headerLength = 0;
    while (read_header(window, old.file, &header, &headerLength, old.kind)) {
      if (StopIfAborted()) return 0;
      if (kept.Find(header.name)) {
        AddJobLine(job, FormatText("Copying %s", {Arg(FindFileName(header.name))}), kLogAll);
        if (!copy(window, old.file, out.file(), header, headerLength, header.storedSize)) return 0;
        kept.Remove(header.name);
      } else if (!skip(window, old.file, header.storedSize)) {
        return 0;
      }
    }
    if (LastErrorCode != 0) return 0;
  }

  // 6. Nothing new: the output stays as it is.
  if (addedCount == 0) {
    LastErrorCode = 0;
    return 1;
  }

  // 7. The end marker, then the new archive takes the output's place, unless the job was aborted
  // meanwhile.
  if (StopIfAborted()) return 0;
  if (!out.file().Write("\0\0", 2)) {
    return ReportFailure(window, kMsgWrite, kOp, {Arg(2ul), Arg(static_cast<long>(out.file().error()))});
  }
  const std::string built = out.temporaryPath();
  if (!out.Commit())
    return ReportFailure(window, kMsgCopyFile, kOp, {Arg(built), Arg(output), Arg(SystemErrorNumber())});
  job.files.AddOutput(output);
  LastErrorCode = 0;
  return 1;
}

}  // namespace tessaro
