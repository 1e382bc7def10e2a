/*
 * Builds horizontal rows for wizard steps, from controls the caller has made or, for the counts,
 * from labels created here. A returned layout has no parent yet, so the caller must add it to
 * another layout or a widget, which then owns it.
 */
#include "operations/ui/key_step_rows.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "platform/job_state.h"
#include "selection/file_list.h"
#include "widgets/dialog_support.h"
#include "widgets/option_widgets.h"

namespace tessaro::ui {

QHBoxLayout* WipeRow(CheckOption* wipe, WipePassesOption* passes) {
  auto* row = new QHBoxLayout;
  row->addWidget(wipe->box());
  row->addWidget(passes->label());
  row->addWidget(passes->passes());
  row->addWidget(passes->zeros());
  row->addStretch();
  return row;
}

QHBoxLayout* KeyRow(QLineEdit* key, QPushButton* hex, QPushButton* defaultKey) {
  auto* row = new QHBoxLayout;
  row->addWidget(key, 1);
  row->addWidget(hex);
  row->addWidget(defaultKey);
  return row;
}

QHBoxLayout* SelectionCountsRow(QWidget* parent) {
  auto* row = new QHBoxLayout;
  // Both texts are formatted once, from the counts at the time of the call.
  row->addWidget(Numbered(new QLabel(FilesStatusText(SelectedFileCount), parent), 2188));
  row->addWidget(Numbered(new QLabel(BytesStatusText(SelectedByteCount), parent), 2189));
  row->addStretch();
  return row;
}

}  // namespace tessaro::ui
