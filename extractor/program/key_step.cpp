// Step 2: the key. The typed text becomes the key as the main program's key steps make it; "&Hex"
// takes it as hexadecimal digits instead.
#include <string>

#include "crypto/typed_key.h"
#include "extractor/program/control_ids.h"
#include "extractor/program/extractor_steps.h"
#include "extractor/program/window_sink.h"
#include "keys/key_ids.h"
#include "platform/hex.h"
#include "platform/secure_wipe.h"

namespace tessaro {
namespace {

// Shared by the key page and its "&Hex" dialog. `length` counts key bytes: the text field takes
// that many characters, the hexadecimal field twice as many digits.
struct KeyStep {
  ExtractorState& state;
  uint32_t length = 0;
  std::string hexKey;  // set by "&Hex": used while the field shows it
};

INT_PTR CALLBACK HexProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* step = reinterpret_cast<KeyStep*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      step = reinterpret_cast<KeyStep*>(lParam);
      // Two digits make one byte, so a length of 16 allows 32 digits.
      SendDlgItemMessageW(dialog, IDC_HEX_KEY, EM_LIMITTEXT, 2 * step->length, 0);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        std::string digits = ControlText(dialog, IDC_HEX_KEY);
        // Missing digits count as zeros, as everywhere keys travel as hexadecimal text.
        digits.resize(2 * step->length, '0');
        // Tested after the padding, which adds only valid digits. With a length of 4, "A1B" has
        // become "A1B00000" here, while "A1G" is refused and the dialog stays open for a
        // correction.
        if (digits.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos) {
          MessageBoxUtf8(dialog, "Please enter hexadecimal digits (0-9, A-F) only.", "Hex Code", MB_OK | MB_ICONERROR);
          SecureWipe(digits);
          return TRUE;
        }
        // Overwritten first, as the move assignment may merely release the old buffer with the
        // earlier key still in it.
        SecureWipe(step->hexKey);
        step->hexKey = std::move(digits);
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      // Cancelling leaves an earlier `hexKey` in force.
      if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
      return TRUE;
  }
  return FALSE;
}

// Closes with 0 when the program is to end and with 1 to go back to step 1; Next in main.cpp acts
// on that value.
INT_PTR CALLBACK KeyProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* step = reinterpret_cast<KeyStep*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      step = reinterpret_cast<KeyStep*>(lParam);
      SecureWipe(step->state.keyHex);
      SetControlTextUtf8(dialog, IDC_KEY_LENGTH, KeyLengthText(step->length));
      SendDlgItemMessageW(dialog, IDC_KEY, EM_LIMITTEXT, step->length, 0);
      const auto& listing = step->state.own.listing;
      uint64_t bytes = 0;
      for (const auto& record : listing.entries) bytes += record.sourceSize;
      SetControlTextUtf8(dialog, IDC_FILE_COUNT, std::to_string(step->state.kept.size()) + " file(s) ");
      SetControlTextUtf8(dialog, IDC_BYTE_COUNT, std::to_string(bytes) + " bytes ");
      SetFocus(GetDlgItem(dialog, IDC_KEY));
      // FALSE tells the dialog manager to keep the focus set above; TRUE would let it choose a
      // control itself.
      return FALSE;
    }
    case kSinkMessage: return WindowSink::HandleSinkMessage(lParam);
    case WM_CONTEXTMENU: ShowStepMenu(dialog, IDM_DW3, lParam); return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        // EN_CHANGE also comes when the program sets the text, as it does after "&Hex". The focus
        // test separates that from typing; without it, the stars would wipe the key they stand
        // for.
        case IDC_KEY:
          // A typed change replaces the key taken from "&Hex".
          if (HIWORD(wParam) == EN_CHANGE && GetFocus() == GetDlgItem(dialog, IDC_KEY)) SecureWipe(step->hexKey);
          return TRUE;
        case IDC_HEX:
          if (DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_HEX_CODE), dialog, HexProc,
                              reinterpret_cast<LPARAM>(step)) == IDOK) {
            // The stars only show that a key is set. "Next" does not read them as text as long as
            // `hexKey` is not empty.
            SetDlgItemTextW(dialog, IDC_KEY, std::wstring(step->length, L'*').c_str());
            SetFocus(GetDlgItem(dialog, IDC_NEXT));
          }
          return TRUE;
        case IDC_NEXT: {
          // A failed attempt leaves its key here, so it is overwritten before the new one is
          // stored.
          SecureWipe(step->state.keyHex);
          if (!step->hexKey.empty()) {
            step->state.keyHex = step->hexKey;
          } else {
            std::string typed = ControlText(dialog, IDC_KEY);
            step->state.keyHex = TypedTextToKeyHex(typed, step->length);
            // The field's text is a second copy of the key and is not needed once converted.
            SecureWipe(typed);
          }
          // Blocks until the job page closes. Any result but 1 counts as failed, be it a wrong
          // key, an error or a cancel.
          if (RunJobStep(dialog, step->state) == 1) {
            EndDialog(dialog, 0);
          } else {
            // Another key may be tried: the step stays open with an empty field.
            SecureWipe(step->hexKey);
            SetDlgItemTextW(dialog, IDC_KEY, L"");
            SetFocus(GetDlgItem(dialog, IDC_KEY));
          }
          return TRUE;
        }
        case IDC_BACK:
        // Esc and the close button arrive as IDCANCEL and so act like "Back", not like "Exit".
        case IDCANCEL: EndDialog(dialog, 1); return TRUE;
        case IDC_EXIT: EndDialog(dialog, 0); return TRUE;
        case IDC_ABOUT: ShowAbout(dialog); return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

}  // namespace

INT_PTR RunKeyStep(HWND owner, ExtractorState& state) {
  KeyStep step{state, OwnKeyLength(state.own), {}};
  const INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_KEY_STEP), owner, KeyProc,
                                         reinterpret_cast<LPARAM>(&step));
  // Runs however the dialog was closed, so neither form of the key outlives this step in the
  // shared state.
  SecureWipe(step.hexKey);
  SecureWipe(state.keyHex);
  return result;
}

}  // namespace tessaro
