#pragma once
// Pictures of the View page's dialogs: the View Logfile dialog and the three tabs of the registry view
// over a sample store.

#include <functional>

class QDir;
class QString;
class QWidget;

namespace tessaro::ui {

// `save` shows a window and saves its picture under a name.
using SaveWindow = std::function<bool(QWidget* window, const QDir& folder, const QString& name)>;

bool SaveViewDialogs(QWidget* owner, const QDir& folder, const SaveWindow& save);

}  // namespace tessaro::ui
