#pragma once
// Icons and type names from the desktop: the MIME database by file name (never by reading the file,
// so that large selections stay fast), one lookup per extension.

#include <QIcon>
#include <QString>

namespace tessaro::ui {

// The small icon for a file or folder path.
QIcon IconForPath(const QString& path, bool isFolder = false);

// Installs the engine's type-name provider: the MIME type's description ("Plain text document"), or
// the engine's own "TXT File" when the desktop knows no type for the name. Call once at start-up.
void InstallDesktopTypeNames();

}  // namespace tessaro::ui
