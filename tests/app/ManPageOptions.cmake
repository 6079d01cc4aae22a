# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DPROGRAM=path -DPAGE=man-page -P ManPageOptions.cmake
# Fails when the program's --help and its man page disagree on the long
# options: one lists an option the other does not name.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${PROGRAM} --help
    RESULT_VARIABLE result OUTPUT_VARIABLE help ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --help: status ${result}\n${errors}")
endif()
file(READ ${PAGE} page)
# In roff a hyphen is written "\-".
string(REPLACE "\\-" "-" page "${page}")

string(REGEX MATCHALL "--[a-z][a-z0-9-]*" helpOptions "${help}")
string(REGEX MATCHALL "--[a-z][a-z0-9-]*" pageOptions "${page}")
if(NOT "--help" IN_LIST helpOptions)
    message(FATAL_ERROR "${PROGRAM} --help lists no options:\n${help}")
endif()
list(REMOVE_DUPLICATES helpOptions)
list(REMOVE_DUPLICATES pageOptions)
set(notInPage ${helpOptions})
list(REMOVE_ITEM notInPage ${pageOptions})
set(notInHelp ${pageOptions})
list(REMOVE_ITEM notInHelp ${helpOptions})
if(notInPage OR notInHelp)
    message(FATAL_ERROR "${PAGE} and ${PROGRAM} --help disagree.\n"
        "Only in --help: ${notInPage}\nOnly in the man page: ${notInHelp}")
endif()
