#pragma once
// Filter files (".flt"): a line "CRC=xxxxxxxx\n" with the zlib CRC-32 of the body in eight lower-case
// hexadecimal digits, then a body of 23 "key=value" lines in a fixed order, each ended by "\n".

#include <string>
#include <string_view>

#include "selection/filter.h"

namespace tessaro {

class UiSink;

// The body as written: "[Name]\nfAll=1\npszName=*\n..." (of stFrom and stTo only the dates, "yyyyMMdd"
// with the year right-aligned in four places).
std::string FilterFileBody(const FilterSet& set);

// Parses a body line by line in the fixed order; stops at the first line that does not match, keeping
// the fields set before it. The pattern keeps at most 259 characters of its line, without CRs at its end.
void ParseFilterFileBody(std::string_view body, FilterSet& set);

// 1, or 0 after reporting 2000 or 2001 with "SaveFilterToFile()".
int SaveFilterToFile(UiSink* owner, const std::string& fileName, const FilterSet& set);

// 1 with `set` filled; 0 after reporting 2014, 2007 or the CRC error 2559 with "LoadFilterFromFile()",
// `set` unchanged.
int LoadFilterFromFile(UiSink* owner, const std::string& fileName, FilterSet& set);

}  // namespace tessaro
