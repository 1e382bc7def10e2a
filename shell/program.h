#pragma once
// The program's spine: the start-up sequence in its fixed order with its failure exits, and the
// shut-down sequence. Every step that fails ends start-up without a message of its own (the failing
// step has shown one).

#include <QObject>

#include <memory>
#include <string>

#include "platform/temp_file.h"
#include "selection/filter.h"
#include "shell/encryption_wizard_launch.h"
#include "shell/main_window.h"

namespace tessaro::ui {

class JobOwner;

class Program : public QObject {
  Q_OBJECT
 public:
  Program();
  ~Program() override;

  // The page commands that can run; set before Start. Help Contents is always there.
  CommandHandlers& handlers() { return handlers_; }

  // Runs the start-up for the command line `line` up to the message loop; false when a step failed.
  bool Start(const std::string& line);

  // The shut-down sequence: deletes the "-d" list file, writes the stop line, merges the program log
  // (and shortens it when that is on). Runs once; closing the main window runs it.
  void Shutdown();

  MainWindow* window() const { return window_.get(); }
  JobOwner* owner() const { return owner_.get(); }
  // The "-d" list file, empty when there is none.
  const std::string& commandLineListFile() const { return listFile_.path(); }

 private:
  CommandHandlers handlers_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<JobOwner> owner_;
  TempFilePath listFile_;
  WizardLists wizardLists_;  // the wizards' selection and the files the run wrote
  FilterSet unusedFilter_;   // the third filter set of start-up, which nothing reads
  bool started_ = false;
  bool logOpen_ = false;
  bool shutDown_ = false;
};

// The entry point's work: start-up, the message loop and the exit code (0).
int RunProgram(int argc, char** argv);

}  // namespace tessaro::ui
