/*
 * Answers modal requests from a queue instead of showing windows. A ModalAnswerQueue installs
 * three hooks, one for each kind of request; each hook records what was asked and takes the front
 * answer through Take, then checks the wording where an answer was found. Hooks and free functions
 * are plain functions without an object, so they reach the queue's state through Active. Queues
 * may nest: each one remembers the state and hooks it replaced and puts them back, so they must be
 * destroyed in reverse order of creation.
 */
#include "tests/support/modal_answer_queue.h"

#include <gtest/gtest.h>

#include <deque>
#include <variant>

namespace tessaro::test {
namespace {

struct QuestionAnswer {
  QString textContains;
  bool yes;
};
struct FileDialogAnswer {
  bool chosen;  // false: cancelled
  QString path;
};
using Answer = std::variant<MessageBoxAnswer, QuestionAnswer, FileDialogAnswer>;

}  // namespace

struct ModalAnswerQueue::State {
  std::deque<Answer> answers;
  std::vector<AskedModal> asked;
};

namespace {

using State = ModalAnswerQueue::State;
// Not owned: points at the state held by the newest queue, or is null when there is none.
State* Active = nullptr;

State& Current() {
  static State none;  // keeps a call without a queue from crashing; it has failed the test already
  if (Active) return *Active;
  ADD_FAILURE() << "no test::ModalAnswerQueue lives in this test";
  return none;
}

const char* KindName(ModalKind kind) {
  switch (kind) {
    case ModalKind::MessageBox: return "message box";
    case ModalKind::Question: return "question";
    default: return "file dialog";
  }
}

std::string Describe(const AskedModal& asked) {
  std::string text = std::string(KindName(asked.kind)) + " \"" + asked.caption.toStdString() + "\"";
  if (!asked.text.isEmpty()) text += ": \"" + asked.text.toStdString() + "\"";
  return text;
}

// Records `asked` and takes the next answer when it is of type T; else fails the test.
template <class T>
std::optional<T> Take(AskedModal asked) {
  State& state = Current();
  // Recorded before the answer is looked up, so AskedModals also lists requests that then fail.
  state.asked.push_back(asked);
  if (state.answers.empty()) {
    ADD_FAILURE() << "unexpected " << Describe(asked) << " (no answer queued)";
    return std::nullopt;
  }
  // A wrong kind leaves the answer in the queue, where a later request can still take it. With a
  // file answer in front, a question fails and gets No, and the next file dialog is served as
  // planned.
  if (!std::holds_alternative<T>(state.answers.front())) {
    ADD_FAILURE() << "unexpected " << Describe(asked) << " (the next answer is for another kind)";
    return std::nullopt;
  }
  T answer = std::get<T>(state.answers.front());
  state.answers.pop_front();
  return answer;
}

// EXPECT rather than ASSERT: a wrong text fails the test, but the caller still goes on to return
// the queued answer.
void CheckText(const AskedModal& asked, const QString& textContains) {
  EXPECT_TRUE(asked.text.contains(textContains))
      << Describe(asked) << " does not say \"" << textContains.toStdString() << "\"";
}

QMessageBox::StandardButton AnswerMessageBox(const ui::MessageBoxRequest& request) {
  AskedModal asked{ModalKind::MessageBox, request.owner, request.caption, request.text, request.icon, {}};
  const std::optional<MessageBoxAnswer> answer = Take<MessageBoxAnswer>(asked);
  // With no usable answer the box is cancelled if it offers Cancel, else it gets Ok, so the code
  // under test can carry on after the failure.
  if (!answer) return request.buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::Ok;
  CheckText(asked, answer->textContains);
  if (!answer->caption.isEmpty()) {
    EXPECT_EQ(asked.caption, answer->caption) << Describe(asked);
  }
  EXPECT_TRUE(request.buttons.testFlag(answer->button)) << Describe(asked) << " offers no such button";
  return answer->button;
}

bool AnswerQuestion(const ui::QuestionRequest& request) {
  AskedModal asked{ModalKind::Question, request.owner, request.caption, request.question, QMessageBox::NoIcon, {}};
  const std::optional<QuestionAnswer> answer = Take<QuestionAnswer>(asked);
  if (!answer) return false;
  CheckText(asked, answer->textContains);
  return answer->yes;
}

std::optional<QString> AnswerFileDialog(const ui::FileDialogRequest& request) {
  const std::optional<FileDialogAnswer> answer =
      Take<FileDialogAnswer>({ModalKind::FileDialog, request.owner, request.caption, {}, QMessageBox::NoIcon, request});
  // A queued cancel and a missing answer both return nothing, but only the missing one has failed
  // the test, inside Take.
  if (!answer || !answer->chosen) return std::nullopt;
  return answer->path;
}

}  // namespace

ModalAnswerQueue::ModalAnswerQueue()
    : state_(std::make_unique<State>()), outer_(Active), outerHooks_(ui::CurrentModalAnswerHooks()) {
  // outer_ and outerHooks_ were saved in the initializer list, before these two lines replace
  // them.
  Active = state_.get();
  ui::SetModalAnswerHooks({AnswerMessageBox, AnswerQuestion, AnswerFileDialog});
}

ModalAnswerQueue::~ModalAnswerQueue() {
  // The outer queue is back in force before the leftovers are reported; those are read from
  // state_, not through Active.
  ui::SetModalAnswerHooks(outerHooks_);
  Active = outer_;
  for (const Answer& left : state_->answers) {
    std::visit(
        [](const auto& answer) {
          using T = std::decay_t<decltype(answer)>;
          if constexpr (std::is_same_v<T, FileDialogAnswer>) {
            ADD_FAILURE() << "no file dialog asked for the queued answer "
                          << (answer.chosen ? answer.path.toStdString() : "(cancel)");
          } else {
            ADD_FAILURE() << "no " << (std::is_same_v<T, QuestionAnswer> ? "question" : "message box")
                          << " asked for the queued answer \"" << answer.textContains.toStdString() << "\"";
          }
        },
        left);
  }
}

void QueueAnswer(MessageBoxAnswer answer) { Current().answers.push_back(std::move(answer)); }

void ExpectQuestion(const QString& textContains, bool yes) {
  Current().answers.push_back(QuestionAnswer{textContains, yes});
}

void QueueFileDialogAnswer(std::optional<QString> path) {
  // The optional is split into a flag and a path: nothing becomes chosen = false, so a cancel does
  // not depend on what the path holds.
  Current().answers.push_back(FileDialogAnswer{path.has_value(), path.value_or(QString())});
}

// The reference points into the active queue's state and must not be kept beyond that queue's
// life.
const std::vector<AskedModal>& AskedModals() { return Current().asked; }

}  // namespace tessaro::test
