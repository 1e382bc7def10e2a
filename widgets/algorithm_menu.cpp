/*
 * Builds a submenu of encryption choices with the current one checked, and hands the picked choice
 * to a callback. The check marks are set once from `current`, so a later change of the choice
 * needs a newly built menu.
 */
#include "widgets/algorithm_menu.h"

#include <QAction>
#include <QMenu>

#include "widgets/dialog_support.h"

namespace tessaro::ui {

QMenu* AddEncryptionMenu(QMenu* menu, AlgorithmChoice current, std::function<void(AlgorithmChoice)> choose) {
  QMenu* encryption = menu->addMenu(QStringLiteral("Encryption"));
  auto entry = [&](QMenu* sub, const char* text, int command, AlgorithmChoice choice) {
    QAction* action = sub->addAction(QString::fromLatin1(text));
    action->setObjectName(CommandName(command));
    action->setCheckable(true);
    // Only the fields that matter for a type are compared: type 0 ignores mode and order, and
    // order counts for type 2 alone. With {1, 1, 0} current, only command 151 is checked.
    action->setChecked(current.type == choice.type && (choice.type == 0 || current.mode == choice.mode) &&
                       (choice.type != 2 || current.order == choice.order));
    // `choose` is captured by copy because it is called long after this function returns.
    QObject::connect(action, &QAction::triggered, sub, [choose, choice] { choose(choice); });
  };
  // Fields an entry does not decide keep their current value: from {2, 0, 1}, None gives {0, 0,
  // 1}, so the earlier mode and order are not lost.
  entry(encryption, "None", 149, {0, current.mode, current.order});
  QMenu* des = encryption->addMenu(QStringLiteral("DES I"));
  entry(des, "ECB Mode", 150, {1, 0, current.order});
  entry(des, "CBC Mode", 151, {1, 1, current.order});
  QMenu* des3 = encryption->addMenu(QStringLiteral("DES III"));
  QMenu* des3Ecb = des3->addMenu(QStringLiteral("ECB Mode"));
  entry(des3Ecb, "EEE Order", 152, {2, 0, 1});
  entry(des3Ecb, "EDE Order", 153, {2, 0, 0});
  QMenu* des3Cbc = des3->addMenu(QStringLiteral("CBC Mode"));
  entry(des3Cbc, "EEE Order", 154, {2, 1, 1});
  entry(des3Cbc, "EDE Order", 155, {2, 1, 0});
  QMenu* blowfish = encryption->addMenu(QStringLiteral("BlowFish"));
  entry(blowfish, "ECB Mode", 156, {3, 0, current.order});
  entry(blowfish, "CBC Mode", 157, {3, 1, current.order});
  return encryption;
}

}  // namespace tessaro::ui
