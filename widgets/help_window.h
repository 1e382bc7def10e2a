#pragma once
// The help window: the program's HTML help topics, shown by topic number.

#include <QString>

class QWidget;

namespace tessaro::ui {

// Shows help topic `topic` (for example 10 for the Wizards page). An unknown number shows the contents.
void ShowHelpTopic(QWidget* parent, int topic);
// Shows the contents page of the help.
void ShowHelpContents(QWidget* parent);

// The address of a topic's page, and whether the program has one.
QString HelpTopicUrl(int topic);
bool HasHelpTopic(int topic);

// The topic the help window shows now, -1 for the contents, 0 when no help window is open. For tests.
int ShownHelpTopic();

}  // namespace tessaro::ui
