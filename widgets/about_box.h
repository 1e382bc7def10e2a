#pragma once
// The About box (dialog 205): product name, version with build number, build date and a short text.

#include <QString>

#include <cstdint>

#include "widgets/tessaro_dialog.h"

namespace tessaro::ui {

// The build number that the About box and the program log report with version 1.0.
inline constexpr uint32_t kBuildNumber = 7;

// "Version: 1.0.0007"
QString AboutVersionLine();
// "Build Date: Sat Jun 20 15:31:23 1998"
QString AboutBuildDateLine();

// The box itself; ShowAboutBox is what the menus and buttons use.
class AboutBox : public TessaroDialog {
  Q_OBJECT
 public:
  explicit AboutBox(QWidget* owner);
};

// Opens the About box modally over `owner`.
void ShowAboutBox(QWidget* owner);

}  // namespace tessaro::ui
