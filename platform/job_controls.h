#pragma once
// The numbered controls of the wizards' status lines and the job page that the engine writes into
// through its owner (UiSink::SetControlText); the dialogs give their controls the same numbers.

namespace tessaro {

enum JobControl : int {
  kInputFileControl = 2186,   // " Input file: %s "
  kOutputFileControl = 2187,  // " Output file: %s "
  kFileCountControl = 2188,   // file counts: "%lu file(s) left ", "%lu file(s) "
  kByteCountControl = 2189,   // byte counts: "%s bytes ", "%s byte(s) left "
  kDetailControl = 2203,      // " Compression: ...", or " Wipe Zeros: %s " while inputs are wiped
};

}  // namespace tessaro
