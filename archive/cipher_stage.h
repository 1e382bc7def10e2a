#pragma once
// The cipher stage of an entry: which file cipher pass its type, mode and order call for, the progress
// line that names it, and running it.

#include <cstdint>
#include <string>
#include <string_view>

#include "archive/archive_format.h"
#include "archive/compression.h"
#include "crypto/file_cipher.h"

namespace tessaro {

class UiSink;

// True when the entry's encryption needs a pass this program has: types 1 to 3 in ECB or CBC (Triple
// DES in the EDE or EEE order), and for decryption the legacy types 4 to 6.
bool HasCipherPass(CipherDirection direction, const ArchiveEntryHeader& header);

// "Encrypting %s using BlowFish CBC", "Decrypting %s using KSV32 DES II ECB" ... with `fileName`.
std::string CipherStageLine(CipherDirection direction, const ArchiveEntryHeader& header, std::string_view fileName);

// Runs the pass of the entry's type, mode and order (HasCipherPass must hold) from `input` into
// `output` with the key (hexadecimal text; its first bytes as the cipher needs) and, for CBC, the
// vector (16 hexadecimal digits). `counts` receives the CRC-32 and the length of the plaintext. Non-zero
// on success; failures are reported by the pass (des() logs and shows, bf() shows).
int RunCipherStage(UiSink* window, CipherDirection direction, const ArchiveEntryHeader& header,
                   const std::string& keyHex, const std::string& ivHex, const std::string& input,
                   const std::string& output, StageCounts* counts);

}  // namespace tessaro
