#pragma once
// The archive writer: one output archive from a list of source files, written anew or added to an
// existing archive whose other entries are kept.
//
// Each source streams through its stages (read, deflate, cipher) straight into the archive, the stages
// handing their output on piece by piece: no stage writes a file of its own. The archive is built beside
// the output under a unique name, flushed to disk and renamed over the output only when complete, so a
// failure or an abort at any point leaves an existing output byte for byte as it was.

#include <cstdint>
#include <functional>
#include <string>

#include "archive/archive_format.h"
#include "archive/archive_job.h"
#include "archive/cipher_stage.h"
#include "archive/compression.h"
#include "archive/file_deflater.h"
#include "archive/output_group.h"
#include "platform/file.h"

namespace tessaro {

class UiSink;

// Fills `header` for the source file: its path as the name, the job's types, mode, order and vector,
// the file's times and attributes; crc32 and sizes are left for add. Non-zero on success; failures are
// logged and shown with "GetHeader()": 2014, 2015, 2016.
int GetHeader(const ArchiveJob& job, const std::string& sourcePath, ArchiveEntryHeader* header);

// Writes `header` (length `headerLength`) to `to`, then copies the next `storedSize` bytes of `from`.
// Failures, logged and shown with "copy()": the header writer's, 2007 (short read), 2001.
int copy(UiSink* window, File& from, File& to, const ArchiveEntryHeader& header, uint32_t headerLength,
         uint32_t storedSize);

// What the entries of one archive share from entry to entry: the cipher streams (each key schedule made
// once) and the deflater with its worker threads. `readThrough`, when set, is called once an entry's
// source has been read to the end while its last chunks are still being compressed: the time to start
// on the next source (FileDeflater::StartAhead).
struct EntryStreams {
  CipherStreams ciphers;
  FileDeflater deflater;
  std::function<void()> readThrough;
};

// Appends one entry for the source named in `header` (from GetHeader) at the archive's position: a
// placeholder header, the data streamed through compression and encryption, and the header rewritten
// with the check value and sizes. Failures are reported captioned "add()" (or by the compression);
// an abort leaves 2581 and no message. `streams` (may be null) are the job's, kept from entry to entry.
int add(const ArchiveJob& job, File& archive, ArchiveEntryHeader* header, EntryStreams* streams = nullptr);

// Writes the output `group->szPath` from the sources of `group`, by the job's overwrite and replace
// policies (a "new name" answer changes group->szPath; answers that change a policy for the rest of the
// run are stored back into `job`). Marks each input that was stored; the written flags count only once
// the call succeeded. Non-zero on success, also when nothing needed writing; 0 with LastErrorCode set
// otherwise (2581 for the user's cancel or an abort).
int encode(ArchiveJob& job, OutputGroup* group);

}  // namespace tessaro
