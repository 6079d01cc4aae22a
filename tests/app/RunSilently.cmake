# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DCOMMAND=program -DARGUMENTS=a|b|c -P RunSilently.cmake
# Fails when the program fails or prints anything: for checkers that report
# warnings with exit status 0. Arguments are separated by '|'.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" arguments "${ARGUMENTS}")
execute_process(COMMAND ${COMMAND} ${arguments}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT output STREQUAL "")
    message(FATAL_ERROR "${COMMAND} ${arguments} (status ${result}):\n${output}")
endif()
