#pragma once
// How the long loops of the user interface stay responsive and honour Cancel and Abort buttons.

#include <string_view>

namespace tessaro {

class UiSink;

// Lets the owner handle pending events, unless AbortRequested is already set.
void PumpMessages(UiSink* owner);

// An abort request found during a loop: true ends the loop. With `confirmCancel` null or off the loop
// ends at once; otherwise the Confirm Cancel question with `question` decides ("Yes" ends the loop, "No"
// clears AbortRequested), and the question's check box updates *confirmCancel.
bool AbortConfirmed(UiSink* owner, std::string_view question, bool* confirmCancel);

}  // namespace tessaro
