// tessaro-desktop-files: writes the files an installed program gives the desktop, laid out as below
// a share/ folder: the menu entry, the "Encrypt with" entry, the MIME package of the archive type and
// the program icon in the hicolor theme's sizes. The build runs it; the install copies the result.
//
//   tessaro-desktop-files OUTPUT_FOLDER

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QSaveFile>

#include <cstdio>
#include <string>

#include "settings/file_type_registration.h"
#include "widgets/icons.h"

namespace {

constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

bool MakeParent(const QString& path) { return QDir().mkpath(QFileInfo(path).absolutePath()); }

bool WriteText(const QString& path, const std::string& text) {
  QSaveFile file(path);
  return MakeParent(path) && file.open(QIODevice::WriteOnly) &&
         file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size()) && file.commit();
}

bool WriteIcon(const QString& path, int size) {
  const QPixmap icon = tessaro::ui::ProgramPicture(size);
  return !icon.isNull() && MakeParent(path) && icon.save(path, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: tessaro-desktop-files OUTPUT_FOLDER\n", stderr);
    return 2;
  }
  // Drawing needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  using namespace tessaro;
  const QString out = QString::fromLocal8Bit(argv[1]) + "/";
  auto at = [&](const std::string& name) { return out + QString::fromStdString(name); };
  bool ok = WriteText(at(InstalledDesktopEntryName()), DesktopEntryText(DesktopFiles::Installed)) &&
            WriteText(at(InstalledEncryptEntryName()), EncryptEntryText(DesktopFiles::Installed)) &&
            WriteText(at(InstalledMimePackageName()), MimePackageXml());
  for (int size : kIconSizes) {
    const std::string name = "icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/" +
                             std::string(kDesktopId) + ".png";
    ok = ok && WriteIcon(at(name), size);
  }
  if (!ok) {
    std::fprintf(stderr, "tessaro-desktop-files: cannot write the files below %s\n", argv[1]);
    return 1;
  }
  return 0;
}
