#pragma once
// Opening a page of the maker's web site in the user's browser: the desktop's handler for web
// addresses first; where that fails, the browser command of $BROWSER.

#include <QString>

#include <functional>

namespace tessaro::ui {

// Opens `address`; true when a browser was started.
bool OpenWebPage(const QString& address);

// Starts the browser command line `command` for `address`: its "%1" (or "%s") stands for the address;
// without one the address follows as the last argument. The command runs without a shell. True when
// it started.
bool StartBrowserCommand(const QString& command, const QString& address);

// Replaces what OpenWebPage does (tests); an empty function restores the desktop's way.
using WebPageOpener = std::function<bool(const QString& address)>;
void SetWebPageOpener(WebPageOpener opener);

}  // namespace tessaro::ui
