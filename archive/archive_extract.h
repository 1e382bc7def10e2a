#pragma once
// The extractor: the selected entries of one archive restored under the output folder.
//
// An entry's stored bytes stream from the archive through decryption and decompression into a file
// built beside the entry's final name under a unique one (mode 0600), the stages handing their output
// on piece by piece: no stage writes a file of its own. Only an entry that passed every check is
// renamed into place, so an output file never appears truncated and a failure leaves an existing file
// as it was.

#include <cstdint>
#include <string>

#include "archive/archive_format.h"
#include "archive/archive_job.h"
#include "archive/cipher_stage.h"
#include "archive/compression.h"
#include "archive/output_group.h"
#include "platform/file.h"
#include "platform/folder_beneath.h"

namespace tessaro {

class UiSink;

// What the entries of an archive reuse from one to the next: the prepared cipher keys, the inflater,
// and the folder the last entry went to (entries come folder by folder), kept open.
struct ExtractReuse {
  CipherStreams ciphers;
  ExpandStream expand{FastestInflater()};
  std::string folderPath;  // the folder's base and folders, as PlaceOf gave them
  BeneathFolder folder;
};

// Produces `outputPath` from the entry whose header was just read from `archive` (positioned at its
// data). Every entry of this format is checked against its CRC-32 (of the data the encryption stage saw,
// or of the source bytes for an entry stored without encryption) and may expand to its stated original
// size at most; legacy entries carry no usable check.
enum class ExtractOutcome {
  Written,  // LastErrorCode 0
  LeftOut,  // reported and passed over (an unknown type); the archive is past the entry's data
  Failed,   // LastErrorCode set: 2559 for a wrong key or damaged data, 2597 for data that expand beyond
            // the stated size, 2581 for an abort, or the number of the message shown
};
// `reuse` (may be null) holds what the archive's entries share.
ExtractOutcome extract(const ArchiveJob& job, File& archive, const ArchiveEntryHeader& header, const std::string& outputPath,
            ExtractReuse* reuse = nullptr);

// Extracts the selected entries of the archive `group.szPath` (inputs: entry names with skip counts).
// An entry left out for a reason of its own output path (a '..' or absolute name, a link among its
// folders, a name the file system refuses, a folder at its name, an archive of the job there: `job.files`,
// to which the caller adds every archive of the run before the first call) is reported and the archive
// read on. An entry whose output path holds a file the same run restored from another entry is decided
// by "Mode OverWrite" like any existing file. Non-zero with LastErrorCode 0 when the archive was read to
// its end (or to a damaged header or a failed skip, which is reported); 0 with LastErrorCode 0 for a file of no known
// kind; 0 with LastErrorCode set when an entry's data failed (a wrong key or damaged data: its one
// message, and no later entry written), the archive could not be opened, or on an abort (2581).
// An Ask answer that changes "Mode OverWrite" for the rest of the run is stored back into `job`.
// `report` (may be null) tells the caller what it needs to know before it wipes the archive.
struct DecodeReport {
  bool incomplete = false;    // a selected entry was reported and left out, or a damaged header ended the list
  bool metOwnOutput = false;  // an entry met a file this job restored from another entry (replaced or kept it)
};
int decode(ArchiveJob& job, const OutputGroup& group, DecodeReport* report = nullptr);

}  // namespace tessaro
