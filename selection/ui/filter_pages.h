#pragma once
// The four filter pages (name, date, size, attributes) through which the Add Items dialog edits the
// working filter. Radio buttons and check boxes change the working filter at once; text and number
// fields reach it when the page stores its controls, a field left empty, unreadable or at 0 (and an
// invalid date) taking the value of the filter in effect instead.

#include <QWidget>

#include <functional>
#include <memory>

#include "selection/filter.h"
#include "selection/filter_registry.h"

class QAbstractButton;
class QMenu;

namespace tessaro::ui {

// Writes one registry value of a page's Save; false stops the save.
using FilterValueWriter = std::function<bool(const FilterRegistryValue& value)>;

class FilterPage : public QWidget {
  Q_OBJECT
 public:
  // `working` is edited, `current` (the filter in effect) fills fields left empty.
  FilterPage(int dialogId, int helpTopic, FilterSet& working, const FilterSet& current, QWidget* parent);

  int helpTopic() const { return helpTopic_; }

  // Text and number fields into the working filter.
  virtual void StoreControls() = 0;
  // Every control from the working filter; the radio button that is on takes the focus.
  virtual void Refresh() = 0;
  // The page's member takes the built-in defaults and the page shows them.
  void Defaults();
  // Stores the controls, then writes the member's registry values in order, stopping at the first
  // failure. True when every value was written. The filter in effect is not changed.
  bool Save(const FilterValueWriter& write);
  // After a login: the member from the filter in effect (of the two dates the dates only).
  void TakeOverFromCurrent();
  // The page's right-click entries: its choices, checked as the member is.
  virtual void FillMenu(QMenu* menu) = 0;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  // The registry section of the page's member.
  virtual std::string_view section() const = 0;
  // Copies the page's member from `from` into the working filter; with `datesOnly` the two dates of the
  // date member keep their times of day.
  virtual void TakeMember(const FilterSet& from, bool datesOnly) = 0;

  // A menu entry that mirrors a radio button or check box and clicks it.
  static QAction* AddButtonEntry(QMenu* menu, const QString& text, QAbstractButton* button, bool enabled = true);
  // A number field's value, or `fallback` when it is empty, unreadable or 0.
  static uint32_t NumberOr(const QString& text, uint32_t fallback);

  FilterSet& working_;
  const FilterSet& current_;

 private:
  int helpTopic_;
};

// The four pages in tab order: name (276), date (277), size (278), attributes (279).
std::unique_ptr<FilterPage> MakeFilterPage(int index, FilterSet& working, const FilterSet& current,
                                           QWidget* parent = nullptr);
inline constexpr int kFilterPageCount = 4;

}  // namespace tessaro::ui
