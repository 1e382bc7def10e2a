#include "widgets/dialog_support.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "resources/messages.h"

namespace tessaro::ui {

QString ControlName(int id) { return QStringLiteral("ctl%1").arg(id); }

QString Text(int id) {
  std::string_view t = MessageText(id);
  return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

QStringList TextList(int id) {
  QStringList entries = Text(id).split(QChar(u'\0'));
  while (!entries.isEmpty() && entries.last().isEmpty()) entries.removeLast();
  return entries;
}

QStringList FileDialogFilterList(std::string_view filterText) {
  QStringList entries = QString::fromUtf8(filterText.data(), static_cast<qsizetype>(filterText.size()))
                            .split(QChar(u'\0'), Qt::SkipEmptyParts);
  QStringList filters;
  for (qsizetype i = 0; i + 1 < entries.size(); i += 2) {
    QString name = entries[i];
    const qsizetype open = name.lastIndexOf(u'(');
    if (open > 0) name = name.left(open).trimmed();
    QStringList patterns = entries[i + 1].split(u';', Qt::SkipEmptyParts);
    for (QString& p : patterns) {
      if (p == QStringLiteral("*.*")) p = QStringLiteral("*");
    }
    filters << QStringLiteral("%1 (%2)").arg(name, patterns.join(u' '));
  }
  return filters;
}

QString FileDialogFilter(int textId) { return FileDialogFilterList(MessageText(textId)).join(QStringLiteral(";;")); }

QSize DialogUnits(const QWidget* widget, int x, int y) {
  const QFontMetrics fm(widget->font());
  const QString sample = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  const double charWidth = fm.horizontalAdvance(sample) / double(sample.size());
  return QSize(qRound(x * charWidth / 4.0), qRound(y * fm.height() / 8.0));
}

void CenterOnOwner(QWidget* window) {
  QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
  QScreen* screen = owner ? owner->screen() : window->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QRect frame = window->frameGeometry();
  const QPoint centre = owner && owner->isVisible() ? owner->frameGeometry().center() : area.center();
  QRect placed(QPoint(0, 0), frame.size());
  placed.moveCenter(centre);
  // Keep it on the screen: right and bottom edges first, so that the top-left corner wins when the
  // window is larger than the screen.
  if (placed.right() > area.right()) placed.moveRight(area.right());
  if (placed.bottom() > area.bottom()) placed.moveBottom(area.bottom());
  if (placed.left() < area.left()) placed.moveLeft(area.left());
  if (placed.top() < area.top()) placed.moveTop(area.top());
  window->move(placed.topLeft());
}

}  // namespace tessaro::ui
