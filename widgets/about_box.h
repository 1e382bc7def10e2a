#pragma once
// The About box (dialog 205): product name, version with build number, build date and a short text.

#include <QString>

#include <cstdint>
#include <ctime>

#include "widgets/tessaro_dialog.h"

namespace tessaro::ui {

// The build number that the About box and the program log report with version 1.0.
inline constexpr uint32_t kBuildNumber = 7;

// "Version: 1.0.0007" for build 7.
QString VersionLine(uint32_t build);
// "Build Date: Sat Jun 20 15:31:23 1998": the classic 24-character form of `when`.
QString BuildDateLine(const std::tm& when);

// "Version: 1.0.0007"
QString AboutVersionLine();
// "Build Date: Sat Jun 20 15:31:23 1998"
QString AboutBuildDateLine();
// The time this program was built, in seconds since 1970-01-01 00:00 UTC.
std::time_t ProgramBuildTime();

// The box itself; ShowAboutBox is what the menus and buttons use.
class AboutBox : public TessaroDialog {
  Q_OBJECT
 public:
  explicit AboutBox(QWidget* owner);
};

// Opens the About box modally over `owner`.
void ShowAboutBox(QWidget* owner);

}  // namespace tessaro::ui
