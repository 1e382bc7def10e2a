#pragma once
// Numbers of the extractor's dialogs, controls and menu commands (shared by the resource script and
// the code).

#define IDD_OUTPUT_FOLDER_STEP 212
#define IDD_KEY_STEP 213
#define IDD_JOB_STEP 214
#define IDD_HEX_CODE 215
#define IDD_ABOUT 216

#define IDM_DW2 300
#define IDM_DWLV2 301
#define IDM_DW3 302
#define IDM_DW4 303

// Step 1.
#define IDC_OUTPUT_FOLDER 2361
#define IDC_BROWSE 2980
#define IDC_RESTORE_PATH 2220
#define IDC_OVERWRITE 2221
#define IDC_FILE_TIME 2222
#define IDC_ENTRY_LIST 2061
#define IDC_FILE_COUNT 2188
#define IDC_BYTE_COUNT 2189
#define IDC_PROGRESS 2190
#define IDC_ABOUT 2978
#define IDC_EXIT 2998
#define IDC_NEXT 2993
#define IDC_BACK 2992

// Step 2 and the Hex Code dialog.
#define IDC_KEY 2300
#define IDC_HEX 2303
#define IDC_KEY_LENGTH 2204
#define IDC_HEX_KEY 2305

// Step 3.
#define IDC_INPUT_FILE 2186
#define IDC_OUTPUT_FILE 2187
#define IDC_DECRYPTION 2202
#define IDC_COMPRESSION 2203
#define IDC_BYTES_DONE 2191
#define IDC_ELAPSED 2193
#define IDC_THROUGHPUT 2195
#define IDC_JOB_LIST 2207

// Menu commands of step 1 (the choices) and of its list view.
#define IDM_MINIMAL 176
#define IDM_MAXIMAL 177
#define IDM_FILES_ONLY 178
#define IDM_ASK 180
#define IDM_NEVER 181
#define IDM_ALWAYS 182
#define IDM_IF_NEWER 183
#define IDM_IF_OLDER 184
#define IDM_RETAIN_TIME 185
#define IDM_CURRENT_TIME 186
#define IDM_DELETE_MARKED 145
#define IDM_DELETE_NOT_MARKED 146
#define IDM_LARGE_ICONS 105
#define IDM_SMALL_ICONS 106
#define IDM_DETAILS 107
#define IDM_LIST 108
#define IDM_SORT_NAME 110
#define IDM_SORT_ORGSIZE 111
#define IDM_SORT_DATE 112
#define IDM_SORT_ARCSIZE 114
#define IDM_SORT_CRC 115
#define IDM_SORT_ENCRYPTION 116
#define IDM_SORT_COMPRESSION 117
#define IDM_ASCENDING 118
#define IDM_DESCENDING 119

// Timers.
#define IDT_LIST 2012
#define IDT_SECOND 2012
#define IDT_POLL 2015
