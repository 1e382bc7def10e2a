/*
 * Walks the widgets below a window and lists those that Tab can reach but that have no name.
 * Buddies of labels are gathered first, so that each control can then be checked against that set.
 */
#include "tests/support/control_names.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QSet>
#include <QWidget>

namespace tessaro::test {
namespace {

// Parts of a compound control (a spin box's or combo box's line edit) are read as that control.
bool IsPartOfAnother(const QWidget* w) {
  // The walk starts at the parent, so a spin box or combo box does not count as part of itself.
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
    if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p)) return true;
  }
  return false;
}

}  // namespace

QStringList UnnamedControls(QWidget* window) {
  QSet<const QWidget*> labelled;
  for (const QLabel* label : window->findChildren<QLabel*>()) {
    if (label->buddy()) labelled.insert(label->buddy());
  }
  QStringList unnamed;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    // isVisibleTo() ignores whether the window itself is shown, so an unshown window can be
    // checked.
    if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(window) || IsPartOfAnother(w)) continue;
    if (!w->accessibleName().trimmed().isEmpty() || labelled.contains(w)) continue;
    // The mnemonic mark is no name: "&OK" counts as "OK", a lone "&" as nothing.
    if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().remove(u'&').trimmed().isEmpty())
      continue;
    unnamed << QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
  }
  return unnamed;
}

}  // namespace tessaro::test
