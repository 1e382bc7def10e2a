/*
 * Builds the About dialog from constants in the code and formats its version and date lines.
 * VersionLine and BuildDateLine take their values as arguments, while the About variants feed them
 * the program's own build number and time. The constructor creates the widgets first, then
 * arranges them in nested layouts. ShowAboutBox runs the finished dialog.
 */
#include "widgets/about_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <ctime>

#include "resources/messages.h"
#include "widgets/dialog_support.h"
#include "widgets/icons.h"
#include "widgets/web_page.h"

namespace tessaro::ui {
namespace {

constexpr const char* kVersion = "1.0";
// The build time the program reports, in seconds since 1970-01-01 00:00 UTC.
constexpr std::time_t kBuildTime = 898356683;
// The maker's web page behind the About box's button.
constexpr const char* kMakerPage = "https://tessaro.example.org/";

const char* kAboutText =
    "Tessaro encrypts files and folders with DES, Triple DES or Blowfish, optionally compressed, into "
    "archives, single files or self-extracting programs; it restores them and wipes files beyond "
    "recovery.\n\nA login password protects your stored settings and default keys. Keep your keys safe: "
    "nobody can recover data encrypted under a lost key.";

}  // namespace

QString VersionLine(uint32_t build) {
  return QString::fromStdString(
      FormatText("Version: %s.%04ld", {Arg(kVersion), Arg(static_cast<unsigned long>(build))}));
}

QString BuildDateLine(const std::tm& when) {
  // The 24-character form of weekday, month, day, time and year, as the C library writes it.
  char text[32] = {};
  // %e pads the day with a space instead of a zero, so one-digit days keep the length: "Jun  5" is
  // as long as "Jun 20". The 24 characters and the closing null fit into the 32 bytes.
  std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", &when);
  return QString::fromStdString(FormatText("Build Date: %s", {Arg(text)}));
}

QString AboutVersionLine() { return VersionLine(kBuildNumber); }

QString AboutBuildDateLine() {
  std::tm parts{};
  // UTC rather than local time, so the date reads the same in every time zone: 898356683 is 10397
  // days and 55883 seconds, which makes 15:31:23 on 20 June 1998.
  gmtime_r(&kBuildTime, &parts);
  return BuildDateLine(parts);
}

std::time_t ProgramBuildTime() { return kBuildTime; }

AboutBox::AboutBox(QWidget* owner) : TessaroDialog(owner) {
  setObjectName(DialogName(205));
  setWindowTitle(QStringLiteral("About ") + Text(kMsgProgramTitle));

  auto* picture = new QLabel(this);
  picture->setPixmap(ProgramIcon().pixmap(48, 48));
  picture->setAlignment(Qt::AlignTop);
  auto* name = new QLabel(Text(kMsgProgramTitle), this);
  QFont bold = name->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.3);
  name->setFont(bold);
  auto* version = new QLabel(AboutVersionLine(), this);
  // The object names let the two lines be found with findChild, whatever text they show.
  version->setObjectName(QStringLiteral("aboutVersion"));
  auto* date = new QLabel(AboutBuildDateLine(), this);
  date->setObjectName(QStringLiteral("aboutBuildDate"));
  auto* text = new QLabel(QString::fromUtf8(kAboutText), this);
  text->setWordWrap(true);
  text->setFrameShape(QFrame::StyledPanel);
  text->setMargin(6);
  // Wrapped text has no height of its own until its width is known; the fixed width settles it and
  // with it the size of the dialog.
  text->setFixedWidth(DialogUnits(this, 200, 0).width());

  auto* web = NewButton(QStringLiteral("&Web Page"), this);
  QObject::connect(web, &QPushButton::clicked, this, [] { OpenWebPage(QString::fromLatin1(kMakerPage)); });
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  // Enter presses OK, not the web page button.
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* lines = new QVBoxLayout;
  lines->addWidget(name);
  lines->addWidget(version);
  lines->addWidget(date);
  auto* top = new QHBoxLayout;
  top->addWidget(picture);
  top->addLayout(lines, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(web);
  buttons->addStretch();
  buttons->addWidget(ok);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(text);
  layout->addLayout(buttons);
  // Holds the dialog at the size its contents ask for, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void ShowAboutBox(QWidget* owner) {
  AboutBox box(owner);
  // Blocks until the box is closed; the result is dropped, as there is nothing to decide.
  box.exec();
}

}  // namespace tessaro::ui
