#pragma once
// Answers to the program's message boxes, "Question" dialogs and file dialogs, queued by a test before
// the code under test asks (widgets/modal_answers.h): no modal window shows and nothing polls for one.
//
//   test::ModalAnswerQueue answers;          // for the test's lifetime, usually a fixture member
//   test::QueueAnswer({.textContains = "Keys do not match", .caption = "OnOK()"});
//   test::ExpectQuestion("does not exist", true);
//   test::QueueFileDialogAnswer(path);
//   ... code that asks ...
//   EXPECT_EQ(test::AskedModals().at(0).caption, "Confirm Folder Creation");
//
// Answers are used in the order queued, whatever their kind. A box, question or file dialog with no
// answer queued, or of another kind than the next answer, fails the test and is answered as if
// cancelled; answers still queued when the queue goes away fail the test too.

#include <QMessageBox>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "widgets/modal_answers.h"

namespace tessaro::test {

struct MessageBoxAnswer {
  QMessageBox::StandardButton button = QMessageBox::Ok;  // must be one the box offers
  QString textContains{};                                // when set, the box's text must contain it
  QString caption{};                                     // when set, the box's caption must be this
};

enum class ModalKind { MessageBox, Question, FileDialog };

// One box, question or file dialog the code asked for, answered or not.
struct AskedModal {
  ModalKind kind;
  QWidget* owner = nullptr;
  QString caption{};
  QString text{};                                // a box's text, a question; empty for a file dialog
  QMessageBox::Icon icon = QMessageBox::NoIcon;  // message boxes
  ui::FileDialogRequest file{};                  // file dialogs
};

// Installs the hooks while it lives; the functions below act on the newest queue alive.
class ModalAnswerQueue {
 public:
  ModalAnswerQueue();
  ~ModalAnswerQueue();
  ModalAnswerQueue(const ModalAnswerQueue&) = delete;
  ModalAnswerQueue& operator=(const ModalAnswerQueue&) = delete;

  struct State;

 private:
  std::unique_ptr<State> state_;
  State* outer_;
  ui::ModalAnswerHooks outerHooks_;
};

// The next message box gets `answer`.
void QueueAnswer(MessageBoxAnswer answer);
// The next "Question" dialog, whose text must contain `textContains`, gets Yes (`yes`) or No.
void ExpectQuestion(const QString& textContains, bool yes);
// The next file dialog chooses `path`; nothing: the dialog is cancelled.
void QueueFileDialogAnswer(std::optional<QString> path);

// Everything asked since the queue was made, in order.
const std::vector<AskedModal>& AskedModals();

}  // namespace tessaro::test
