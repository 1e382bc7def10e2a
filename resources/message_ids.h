#pragma once
// A name for every number of the message table, generated from the table itself, so code never
// passes a bare message number and the table stays the one place that pairs numbers with texts.

namespace tessaro {

// Unscoped on purpose: the names convert to the `int` ids that MessageText and the failure
// reporters take, and to the uint32_t of LastErrorCode.
enum MessageId : int {
#define TESSARO_MESSAGE(name, id, text) name = id,
#include "resources/message_texts.inc"
#undef TESSARO_MESSAGE
};

}  // namespace tessaro
