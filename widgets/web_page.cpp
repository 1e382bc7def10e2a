/*
 * Opens an address through the installed opener, whose answer is final, or else through the
 * desktop and then each $BROWSER command until one starts.
 */
#include "widgets/web_page.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace tessaro::ui {
namespace {

WebPageOpener& InstalledOpener() {
  // Starts empty, which tests as false, so OpenWebPage takes the desktop's way until an opener is
  // set.
  static WebPageOpener opener;
  return opener;
}

}  // namespace

void SetWebPageOpener(WebPageOpener opener) { InstalledOpener() = std::move(opener); }

bool StartBrowserCommand(const QString& command, const QString& address) {
  QStringList arguments = QProcess::splitCommand(command);
  if (arguments.isEmpty()) return false;
  bool placed = false;
  // The command is split before the address goes in, so the address stays within one argument:
  // "viewer -n %s" runs viewer with "-n" and the address.
  for (QString& argument : arguments) {
    const QLatin1String placeholder(argument.contains(QLatin1String("%1")) ? "%1" : "%s");
    if (!argument.contains(placeholder)) continue;
    argument.replace(placeholder, address);
    placed = true;
  }
  if (!placed) arguments << address;
  const QString program = arguments.takeFirst();
  return QProcess::startDetached(program, arguments);
}

bool OpenWebPage(const QString& address) {
  if (InstalledOpener()) return InstalledOpener()(address);
  if (QDesktopServices::openUrl(QUrl(address))) return true;
  // $BROWSER may list several commands separated by ":"; the first that starts is used.
  const QString browsers = qEnvironmentVariable("BROWSER");
  for (const QString& command : browsers.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
    if (StartBrowserCommand(command, address)) return true;
  }
  return false;
}

}  // namespace tessaro::ui
