# Checks the extractor against its size budget and pads it with zero bytes to exactly that size:
# readers find the archive behind it at this fixed offset alone.
#   cmake -DPROGRAM=<built program> -DSTUB=<padded output> -DBUDGET=<bytes> -P pad_stub.cmake
file(SIZE "${PROGRAM}" size)
if(size GREATER BUDGET)
  math(EXPR over "${size} - ${BUDGET}")
  message(FATAL_ERROR "The extractor program is ${size} bytes, ${over} bytes over its budget of ${BUDGET} bytes "
                      "(the fixed offset of the archive in a self-extracting file). Leave something out of it.")
endif()
file(WRITE "${STUB}.size" "${size}\n")
file(COPY_FILE "${PROGRAM}" "${STUB}.part")
execute_process(COMMAND truncate -s "${BUDGET}" "${STUB}.part" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE "${STUB}.part")
  message(FATAL_ERROR "Could not pad the extractor program to ${BUDGET} bytes")
endif()
file(RENAME "${STUB}.part" "${STUB}")
message(STATUS "Extractor program: ${size} bytes, padded to ${BUDGET}")
