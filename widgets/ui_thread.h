#pragma once
// Runs a piece of user-interface code on the thread that owns `context`: at once when the caller is that
// thread, else queued to it while the caller waits for the result. The user-interface thread must
// never wait for a thread that is inside such a call (it would wait for itself).

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <type_traits>
#include <utility>

namespace tessaro::ui {

template <class F>
auto RunOnUiThread(QObject* context, F&& f) -> std::invoke_result_t<F&> {
  using Result = std::invoke_result_t<F&>;
  if (QThread::currentThread() == context->thread()) return f();
  if constexpr (std::is_void_v<Result>) {
    QMetaObject::invokeMethod(
        context, [&f] { f(); }, Qt::BlockingQueuedConnection);
  } else {
    Result result{};
    QMetaObject::invokeMethod(
        context, [&f, &result] { result = f(); }, Qt::BlockingQueuedConnection);
    return result;
  }
}

}  // namespace tessaro::ui
