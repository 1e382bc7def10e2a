#include "selection/ui/item_view_stack.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include "tests/support/gui_test_support.h"

namespace tessaro::ui {
namespace {

// A right click on either view opens the menu the caller fills (at the place clicked), and a click on a
// column header reports that column, whatever the view style.
TEST(ItemViewStackTest, ListCommandsReachRightClicksOnEitherViewAndHeaderClicks) {
  test::EnsureApplication();
  QStandardItemModel model(3, 2);
  ItemViewStack stack(&model);
  stack.resize(400, 300);
  stack.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&stack));
  int menus = 0;
  std::vector<int> columns;
  stack.ConnectListCommands(
      [&menus](QMenu* menu) {
        ++menus;
        menu->addAction(QStringLiteral("entry"));
        // The menu runs its own loop: close it once it shows.
        QTimer::singleShot(0, menu, [menu] { menu->close(); });
      },
      [&columns](int column) { columns.push_back(column); });

  for (int style : {kViewDetails, kViewList}) {
    stack.SetViewStyle(style);
    QWidget* viewport = style == kViewDetails ? stack.details()->viewport() : stack.icons()->viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), viewport->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(viewport, &event);
  }
  EXPECT_EQ(menus, 2);

  stack.SetViewStyle(kViewDetails);
  QHeaderView* header = stack.details()->header();
  const int second = header->sectionViewportPosition(1) + header->sectionSize(1) / 2;
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(second, header->height() / 2));
  EXPECT_EQ(columns, std::vector<int>{1});
}

}  // namespace
}  // namespace tessaro::ui
