#pragma once
// The About box (dialog 205): product name, version with build number, build date and a short text.

#include <QString>

class QWidget;

namespace tessaro::ui {

// "Version: 1.0.0007"
QString AboutVersionLine();
// "Build Date: Sat Jun 20 15:31:23 1998"
QString AboutBuildDateLine();

// Opens the About box modally over `owner`.
void ShowAboutBox(QWidget* owner);

}  // namespace tessaro::ui
