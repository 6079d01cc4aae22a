# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a replay program on the input of an open finding: passes while the
# input still breaks one of the target's checks, fails once it runs clean
# (the fault is mended and the input belongs in fuzz/findings/) or when the
# program fails for another reason.
#   cmake -Dreplay=PROGRAM -Dinput=FILE -P ExpectOpen.cmake
execute_process(COMMAND ${replay} ${input} RESULT_VARIABLE result OUTPUT_QUIET
                ERROR_VARIABLE errors)
if(result EQUAL 0)
    message(FATAL_ERROR "${input} passes every check now: the fault is mended, "
                        "move the input to the target's fuzz/findings/ folder")
endif()
string(REGEX MATCH "fuzz check failed: [^\n]*" broken "${errors}")
if(NOT broken)
    message(FATAL_ERROR "${input} failed without breaking a check (${result}):\n${errors}")
endif()
message(STATUS "still open: ${broken}")
