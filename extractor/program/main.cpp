// The extractor program: step 1, the main window, lists the archive behind the program in its own
// file and holds the choices; steps 2 and 3 (key_step.cpp, job_step.cpp) follow it.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>
#include <windowsx.h>

#include <algorithm>
#include <string>

#include "archive/extract_path.h"
#include "extractor/program/control_ids.h"
#include "extractor/program/extractor_steps.h"
#include "extractor/program/window_sink.h"
#include "extractor/win32/win32_text.h"
#include "platform/ansi_text.h"
#include "platform/confirmations.h"
#include "platform/file_utils.h"
#include "platform/secure_wipe.h"
#include "resources/messages.h"

namespace tessaro {

// RunKeyStep wipes the key as well when it returns; this covers whatever the state still holds
// when it goes away.
ExtractorState::~ExtractorState() { SecureWipe(keyHex); }

// The pick is not returned: it reaches `dialog` as WM_COMMAND, just like a button. A menu that
// cannot be loaded shows nothing.
void ShowStepMenu(HWND dialog, int menuId, LPARAM position) {
  const HMENU menu = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(menuId));
  if (!menu) return;
  // The macros keep the sign, which screens to the left of or above the main one need for their
  // negative coordinates.
  POINT at{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
  if (at.x == -1 && at.y == -1) {  // from the keyboard: at the window's corner
    RECT r;
    GetWindowRect(dialog, &r);
    at = {r.left + 10, r.top + 10};
  }
  // A menu resource is a bar, and only its submenu can pop up. The call returns after the menu has
  // closed, so destroying it next is in order.
  TrackPopupMenu(GetSubMenu(menu, 0), TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, dialog, nullptr);
  DestroyMenu(menu);
}

void ShowAbout(HWND owner) {
  MessageBoxUtf8(owner,
                 std::string(MessageText(kMsgProgramTitle)) +
                     "\n\nRestores the files of the encrypted archive that follows this program.",
                 "About", MB_OK | MB_ICONINFORMATION);
}

namespace {

constexpr UINT_PTR kListTimer = IDT_LIST;
constexpr int kColumns = 7;
// Step 1's list view columns, texts 1600 to 1609.
constexpr int kColumnTexts[kColumns] = {kMsgColumnName, kMsgColumnModified, kMsgColumnOrgSize, kMsgColumnArcSize,
                                        kMsgColumnCrc,  kMsgColumnEncryption, kMsgColumnCompression};

// The single instance lives in wWinMain for the whole message loop. `sortColumn` is a list column
// from 0 to 6, and `busy` holds back "Next" until the archive has been listed.
struct Step1 {
  ExtractorState state;
  WindowSink* sink = nullptr;
  bool busy = true;
  int sortColumn = 0;
  bool descending = false;
};

// Set before the dialog is created, because Step1Proc and CompareRows reach the step through it
// and not through a window pointer.
Step1* g_step = nullptr;

// The combo box `control` filled from the list text `id` ("\0"-separated).
void FillCombo(HWND dialog, int control, int id, uint32_t selected) {
  const std::string_view list = MessageText(id);
  // The list "A\0B" has size 3: "A" is taken from 0, "B" from 2, then `from` is 4 and the loop
  // ends. Because of `<=`, an empty list or one that ends in a separator adds an empty item.
  for (size_t from = 0; from <= list.size();) {
    size_t end = list.find('\0', from);
    if (end == std::string_view::npos) end = list.size();
    // The widened text is a temporary that lives until the send returns, which is enough since the
    // combo box keeps its own copy.
    SendDlgItemMessageW(dialog, control, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(Widen(list.substr(from, end - from)).c_str()));
    from = end + 1;
  }
  // The choices in ExtractorState are positions in these lists, so the order of the texts has a
  // meaning.
  SendDlgItemMessageW(dialog, control, CB_SETCURSEL, selected, 0);
}

// Each row carries its record: the listing's nodes never move while step 1 shows them.
const ArchiveEntryRecord* RecordOf(LPARAM row) { return reinterpret_cast<const ArchiveEntryRecord*>(row); }

std::string CellText(const ArchiveEntryRecord& r, int column) {
  switch (column) {
    case 0: return AnsiNameToUtf8(r.szName);
    case 1: return r.szDateTime;
    case 2: return std::to_string(r.sourceSize);
    case 3: return std::to_string(r.storedSize);
    case 4: return r.szCrc;
    case 5: return std::string(r.encryptionLabel);
    default: return std::string(r.compressionLabel);
  }
}

// The row stores the record's address, not a copy, so the record must outlive the row. Sorting
// moves this value along with the row, which lets CompareRows and Next find the record again.
void AddRow(HWND list, const ArchiveEntryRecord& record, int index) {
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = index;
  item.lParam = reinterpret_cast<LPARAM>(&record);
  // A named, writable string, because the item takes a non-const pointer that must stay valid
  // during the send.
  std::wstring name = Widen(CellText(record, 0));
  item.pszText = name.data();
  const int row = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  // Column 0 is the item itself and was filled by the insert. The others are written to the row
  // number the control returned.
  for (int column = 1; column < kColumns; ++column) {
    std::wstring text = Widen(CellText(record, column));
    LVITEMW cell{};
    cell.iSubItem = column;
    cell.pszText = text.data();
    SendMessageW(list, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&cell));
  }
}

// Called by the list view with the records of two rows. The column and the direction come from
// `g_step`, so they must be set before Sort is called.
int CALLBACK CompareRows(LPARAM a, LPARAM b, LPARAM) {
  const ArchiveEntryRecord& x = *RecordOf(a);
  const ArchiveEntryRecord& y = *RecordOf(b);
  int c = 0;
  switch (g_step->sortColumn) {
    // Time and sizes are compared as numbers: as text, "1000" would come before "900". The
    // expression gives -1, 1 or, when both tests fail, 0.
    case 1: c = x.timeValue < y.timeValue ? -1 : x.timeValue > y.timeValue; break;
    case 2: c = x.sourceSize < y.sourceSize ? -1 : x.sourceSize > y.sourceSize; break;
    case 3: c = x.storedSize < y.storedSize ? -1 : x.storedSize > y.storedSize; break;
    // The text columns compare byte by byte, so capital letters come before small ones.
    default: c = CellText(x, g_step->sortColumn).compare(CellText(y, g_step->sortColumn)); break;
  }
  return g_step->descending ? -c : c;
}

void ListEntries(HWND dialog) {
  Step1& step = *g_step;
  const HWND list = GetDlgItem(dialog, IDC_ENTRY_LIST);
  int index = 0;
  // Runs on the window's thread and adds a row for each record it reports, so `index` ends as the
  // number of files.
  const int ok = ListOwnArchive(step.sink, step.state.ownPath, step.state.restoreMode, &step.state.own,
                                [&](const ArchiveEntryRecord& record) { AddRow(list, record, index++); });
  if (!ok) {
    // Posted rather than sent, so the window is destroyed only after this call and the timer
    // message have returned. A listing that fails thus closes the program.
    PostMessageW(dialog, WM_COMMAND, IDC_EXIT, 0);
    return;
  }
  step.busy = false;
  SetControlTextUtf8(dialog, IDC_FILE_COUNT, "Completed, " + std::to_string(index) + " file(s) ");
  // Without a row there is nothing to restore, so the button stays disabled.
  EnableWindow(GetDlgItem(dialog, IDC_NEXT), index > 0);
  SetFocus(GetDlgItem(dialog, IDC_NEXT));
}

// Removes the rows that are (`marked`) or are not selected.
void DeleteRows(HWND dialog, bool marked) {
  const HWND list = GetDlgItem(dialog, IDC_ENTRY_LIST);
  // Goes from the last row to the first, because a deletion moves the rows behind it up. With rows
  // 1 and 2 of three selected, 2 goes first and 1 still has its number.
  for (int row = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)) - 1; row >= 0; --row) {
    const bool selected = SendMessageW(list, LVM_GETITEMSTATE, row, LVIS_SELECTED) != 0;
    // Takes away only the row: the record stays in the listing and the archive is untouched, but
    // Next no longer finds the entry.
    if (selected == marked) SendMessageW(list, LVM_DELETEITEM, row, 0);
  }
  EnableWindow(GetDlgItem(dialog, IDC_NEXT), SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) > 0);
}

void SetView(HWND dialog, DWORD view) {
  const HWND list = GetDlgItem(dialog, IDC_ENTRY_LIST);
  // The view is a number in the bits of LVS_TYPEMASK, not a set of flags, so the old one must be
  // cleared first. Report (1) combined with small icons (2) would give 3, the list view, and the
  // icon view is 0.
  SetWindowLongPtrW(list, GWL_STYLE, (GetWindowLongPtrW(list, GWL_STYLE) & ~LVS_TYPEMASK) | view);
}

void Sort(HWND dialog) {
  SendDlgItemMessageW(dialog, IDC_ENTRY_LIST, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(CompareRows));
}

// "&Next >>": the output folder (made when the user agrees), the kept entries, then step 2 or 3.
void Next(HWND dialog) {
  Step1& step = *g_step;
  // Until ListEntries has finished, the rows are incomplete and must not be taken as the
  // selection.
  if (step.busy) return;
  ExtractorState& state = step.state;
  state.outputFolder = ControlText(dialog, IDC_OUTPUT_FOLDER);
  const DWORD attributes = GetFileAttributesW(Widen(state.outputFolder).c_str());
  // Asks in both cases: when nothing is found at the path and when it names a file instead of a
  // folder.
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    const std::string question =
        FormatText("Folder '%s' does not exist ! Do you want to create it ?", {Arg(state.outputFolder)});
    if (MessageBoxUtf8(dialog, question, "Confirm Folder Creation", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // A zero result leaves step 1 open, so another folder can be entered.
    if (!CreateSubDirs(step.sink, state.outputFolder + "\\")) return;
  }
  // Built anew at each press, since the user may come back from step 2 and delete rows or sort
  // them.
  state.kept.clear();
  state.keptBytes = 0;
  const HWND list = GetDlgItem(dialog, IDC_ENTRY_LIST);
  const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < rows; ++row) {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    // The rows themselves are the selection: what is still listed is kept, in the order shown.
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    const ArchiveEntryRecord* record = RecordOf(item.lParam);
    // Takes the name as the record holds it, not the converted text of the cell.
    state.kept.push_back(record->szName);
    state.keptBytes += record->sourceSize;
  }
  if (state.kept.empty()) return;
  // Without a key, the job's result is dropped and 0 is used, so the program closes after the job
  // whatever came of it. With a key, "Back" gives 1 and step 1 stays open.
  const INT_PTR result = state.own.needsKey ? RunKeyStep(dialog, state) : (RunJobStep(dialog, state), 0);
  if (result == 0) PostMessageW(dialog, WM_COMMAND, IDC_EXIT, 0);
}

void Browse(HWND dialog) {
  BROWSEINFOW info{};
  info.hwndOwner = dialog;
  info.lpszTitle = L"Select your Decryption output folder";
  // The new dialog style needs COM on this thread, which wWinMain sets up before the window
  // exists.
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
  if (!chosen) return;
  wchar_t path[MAX_PATH];
  if (SHGetPathFromIDListW(chosen, path)) SetDlgItemTextW(dialog, IDC_OUTPUT_FOLDER, path);
  // The shell allocates the item list and leaves it to the caller to free. On a cancel it is null,
  // and the folder field keeps its text.
  CoTaskMemFree(chosen);
}

// For picks from the context menu. Setting the selection by message sends no CBN_SELCHANGE, so the
// choice has to be stored here as well.
void Choose(HWND dialog, int control, uint32_t& choice, uint32_t value) {
  choice = value;
  SendDlgItemMessageW(dialog, control, CB_SETCURSEL, value, 0);
}

INT_PTR CALLBACK Step1Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!g_step) return FALSE;
  ExtractorState& state = g_step->state;
  switch (message) {
    case WM_INITDIALOG: {
      g_step->sink = new WindowSink(dialog);
      const HMENU system = GetSystemMenu(dialog, FALSE);
      // Takes sizing and maximizing out of the window's own menu; FALSE above asks for the copy
      // that may be changed.
      DeleteMenu(system, SC_SIZE, MF_BYCOMMAND);
      DeleteMenu(system, SC_MAXIMIZE, MF_BYCOMMAND);
      FillCombo(dialog, IDC_RESTORE_PATH, kMsgFolderStructures, state.restoreMode);
      FillCombo(dialog, IDC_OVERWRITE, kMsgExtractOverwriteChoices, state.overwrite);
      FillCombo(dialog, IDC_FILE_TIME, kMsgFileTimeChoices, state.fileTime);
      const HWND list = GetDlgItem(dialog, IDC_ENTRY_LIST);
      // The first value is the mask of the styles to change, so other extended styles stay as they
      // are.
      SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
      for (int column = 0; column < kColumns; ++column) {
        std::wstring text = Widen(MessageText(kColumnTexts[column]));
        LVCOLUMNW c{};
        c.mask = LVCF_TEXT | LVCF_WIDTH;
        c.cx = column == 0 ? 160 : 70;
        c.pszText = text.data();
        SendMessageW(list, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&c));
      }
      wchar_t folder[MAX_PATH];
      if (GetCurrentDirectoryW(MAX_PATH, folder)) SetDlgItemTextW(dialog, IDC_OUTPUT_FOLDER, folder);
      EnableWindow(GetDlgItem(dialog, IDC_NEXT), FALSE);
      // Listing runs on this thread. The short timer lets WM_INITDIALOG return and the window
      // appear before it starts.
      SetTimer(dialog, kListTimer, 50, nullptr);
      return TRUE;
    }
    case kSinkMessage: return WindowSink::HandleSinkMessage(lParam);
    case WM_TIMER:
      if (wParam == kListTimer) {
        // Stopped before the listing, so that messages handled meanwhile cannot start a second
        // one.
        KillTimer(dialog, kListTimer);
        ListEntries(dialog);
      }
      return TRUE;
    case WM_CONTEXTMENU:
      // wParam is the window that was clicked: the list has its own menu, everything else gets the
      // general one.
      ShowStepMenu(dialog, reinterpret_cast<HWND>(wParam) == GetDlgItem(dialog, IDC_ENTRY_LIST) ? IDM_DWLV2 : IDM_DW2,
                   lParam);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      // Combo boxes put the notification code in the high word and their handle in lParam. Menu
      // picks have 0 in the high word and go on to the tests below.
      if (HIWORD(wParam) == CBN_SELCHANGE) {
        const uint32_t value = static_cast<uint32_t>(SendMessageW(reinterpret_cast<HWND>(lParam), CB_GETCURSEL, 0, 0));
        if (id == IDC_RESTORE_PATH) state.restoreMode = value;
        if (id == IDC_OVERWRITE) state.overwrite = value;
        if (id == IDC_FILE_TIME) state.fileTime = value;
        return TRUE;
      }
      // The menu items of each group are numbered in the order of the combo box, so the distance
      // from the first item is the position to select.
      if (id >= IDM_MINIMAL && id <= IDM_FILES_ONLY) Choose(dialog, IDC_RESTORE_PATH, state.restoreMode, id - IDM_MINIMAL);
      else if (id >= IDM_ASK && id <= IDM_IF_OLDER) Choose(dialog, IDC_OVERWRITE, state.overwrite, id - IDM_ASK);
      else if (id >= IDM_RETAIN_TIME && id <= IDM_CURRENT_TIME) Choose(dialog, IDC_FILE_TIME, state.fileTime, id - IDM_RETAIN_TIME);
      else if (id == IDM_DELETE_MARKED || id == IDM_DELETE_NOT_MARKED) DeleteRows(dialog, id == IDM_DELETE_MARKED);
      else if (id == IDM_LARGE_ICONS) SetView(dialog, LVS_ICON);
      else if (id == IDM_SMALL_ICONS) SetView(dialog, LVS_SMALLICON);
      else if (id == IDM_DETAILS) SetView(dialog, LVS_REPORT);
      else if (id == IDM_LIST) SetView(dialog, LVS_LIST);
      else if (id >= IDM_SORT_NAME && id <= IDM_SORT_COMPRESSION) {
        // Menu order: name 110, orgsize 111, date 112, arcsize 114, crc 115, encryption 116, compression 117.
        static constexpr int kColumnOf[] = {0, 2, 1, -1, 3, 4, 5, 6};
        // "orgsize" is 1 behind the first item and gives column 2. The gap at 3 holds -1, which
        // keeps the current column and never becomes an index.
        if (kColumnOf[id - IDM_SORT_NAME] >= 0) g_step->sortColumn = kColumnOf[id - IDM_SORT_NAME];
        Sort(dialog);
      } else if (id == IDM_ASCENDING || id == IDM_DESCENDING) {
        g_step->descending = id == IDM_DESCENDING;
        Sort(dialog);
      } else if (id == IDC_BROWSE) Browse(dialog);
      else if (id == IDC_ABOUT) ShowAbout(dialog);
      else if (id == IDC_NEXT) Next(dialog);
      else if (id == IDC_EXIT || id == IDCANCEL) {
        // The step and the sink stay alive here; wWinMain releases them after the loop has
        // received the quit message.
        DestroyWindow(dialog);
        PostQuitMessage(0);
      }
      return TRUE;
    }
  }
  return FALSE;
}

// A path that does not fit is cut and the buffer size is returned, so only a smaller value proves
// it complete. The buffer then doubles, from 260 to 520 and on. A failed call returns 0 and gives
// an empty path.
std::string OwnPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n < path.size()) {
      path.resize(n);
      return Narrow(path);
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace
}  // namespace tessaro

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  using namespace tessaro;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  CoInitialize(nullptr);
  // Step 1 is a dialog of the program's own window class, named by its title.
  const std::wstring className = Widen(MessageText(kMsgProgramTitle));
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefDlgProcW;
  // DefDlgProcW keeps the dialog's data in these extra bytes, so a window class of one's own for a
  // dialog must reserve them.
  windowClass.cbWndExtra = DLGWINDOWEXTRA;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = className.c_str();
  // Must come before the dialog is created, as its template refers to this class by name.
  if (!RegisterClassW(&windowClass)) return 1;
  Step1 step;
  // Set before the dialog exists, because ListEntries opens this path soon after.
  step.state.ownPath = OwnPath();
  g_step = &step;
  const HWND dialog = CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_OUTPUT_FOLDER_STEP), nullptr, Step1Proc, 0);
  if (!dialog) return 1;
  ShowWindow(dialog, show);
  MSG msg;
  // GetMessageW returns -1 on an error; a plain test for nonzero would keep looping then.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // Step 1 is modeless, so Tab, Enter and Esc work only through this call. A message it has
    // handled must not be dispatched again.
    if (!IsDialogMessageW(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // After the loop nobody uses the sink any more: the job page is modal and closes only when its
  // worker has ended.
  delete step.sink;
  g_step = nullptr;
  CoUninitialize();
  return static_cast<int>(msg.wParam);
}
