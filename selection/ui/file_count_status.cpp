/*
 * Builds two empty labels and a bar without text that can be found by object name; the parent
 * widget owns them, so the returned struct holds plain borrowed pointers.
 */
#include "selection/ui/file_count_status.h"

#include <QLabel>
#include <QProgressBar>

#include "widgets/dialog_support.h"

namespace tessaro::ui {

FileCountStatus MakeFileCountStatus(QWidget* parent) {
  FileCountStatus status;
  status.files = new QLabel(parent);
  status.files->setObjectName(ControlName(2188));
  status.bytes = new QLabel(parent);
  status.bytes->setObjectName(ControlName(2189));
  status.progress = new QProgressBar(parent);
  status.progress->setObjectName(ControlName(2190));
  status.progress->setTextVisible(false);
  return status;
}

}  // namespace tessaro::ui
