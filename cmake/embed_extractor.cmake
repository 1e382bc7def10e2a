# Makes the C++ source that holds the stored extractor: the program file STUB, which must be exactly
# EXPECTED_SIZE bytes (the offset where readers find the archive behind it), as one gzip member.
# cmake -DSTUB=... -DEXPECTED_SIZE=... -DOUTPUT=... -P embed_extractor.cmake

file(SIZE "${STUB}" size)
if(NOT size EQUAL EXPECTED_SIZE)
  message(FATAL_ERROR "The extractor program ${STUB} is ${size} bytes; self-extracting archives need exactly "
                      "${EXPECTED_SIZE} bytes in front of the archive.")
endif()

set(member "${OUTPUT}.gz")
execute_process(COMMAND gzip -9 -n -c "${STUB}" OUTPUT_FILE "${member}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip could not compress ${STUB}")
endif()
file(READ "${member}" digits HEX)
file(REMOVE "${member}")
string(LENGTH "${digits}" count)
math(EXPR bytes "${count} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," array "${digits}")
file(WRITE "${OUTPUT}.new"
"// Generated from the extractor program by cmake/embed_extractor.cmake.
#include \"resources/stored_extractor.h\"

namespace tessaro {
namespace {
constexpr uint8_t kMember[] = {${array}};
}  // namespace

std::span<const uint8_t> StoredExtractor() { return {kMember, ${bytes}}; }

}  // namespace tessaro
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
