#pragma once
// Names for the message numbers that several parts of the engine report.

namespace tessaro {

inline constexpr int kMsgCreateFileWrite = 2000;  // CreateFile(write) failed
inline constexpr int kMsgWrite = 2001;            // WriteFile() failed
inline constexpr int kMsgRead = 2007;             // ReadFile() failed
inline constexpr int kMsgAlloc = 2008;            // GlobalAlloc() failed
inline constexpr int kMsgFileSize = 2010;         // GetFileSize() failed
inline constexpr int kMsgSeek = 2012;             // SetFilePointer() failed
inline constexpr int kMsgOpenRead = 2014;         // CreateFile(read) failed
inline constexpr int kMsgCreateKey = 2034;        // registry key cannot be created
inline constexpr int kMsgSetValue = 2035;         // registry value cannot be set
inline constexpr int kMsgOpenKey = 2036;          // registry key cannot be opened
inline constexpr int kMsgQueryValue = 2037;       // registry value cannot be read
inline constexpr int kMsgDataTooSmall = 2558;     // random data file too small
inline constexpr int kMsgBadKeyCount = 2562;
inline constexpr int kMsgTooManyKeys = 2563;
inline constexpr int kMsgWrongLoginKey = 2567;
inline constexpr int kMsgKeyLength = 2568;
inline constexpr int kMsgNotTheSame = 2569;
inline constexpr int kMsgNonAlphabetic = 2572;

}  // namespace tessaro
