# SPDX-License-Identifier: GPL-3.0-or-later
# Run after a test program is built: lists its test cases and writes CTEST_FILE,
# which registers one ctest test per test suite of the program (a suite of more
# than SHARD cases is split into shards of at most SHARD cases, so that the
# long suites still run side by side). Each starts the program once for all
# its cases; the program's own main gives each case folders of its own.
# Suites of at most PACK cases share a test, in the order of the listing, up
# to PACK cases together, named after them joined by "+": under the
# sanitizers a start of a test program costs about half a second of
# processor time, more than most small suites take to run.
#   PROGRAM     the test program
#   CTEST_FILE  the file to write; it sets LIST_VARIABLE to the tests' names
#   EXCLUDE     a gtest filter of cases registered otherwise (empty: none)
#   SUFFIX      appended to each test's name
#   SHARD       the most cases in one test
#   PACK        the most cases of small suites in one test (0: a test per suite)
cmake_minimum_required(VERSION 3.25)

set(list_filter)
if(EXCLUDE)
    set(list_filter --gtest_filter=-${EXCLUDE})
endif()
execute_process(COMMAND ${PROGRAM} --gtest_list_tests ${list_filter}
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
    file(REMOVE ${CTEST_FILE})
    message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}):\n${listing}${errors}")
endif()

# The listing: "Suite." lines, each followed by its cases, indented by two
# spaces; a parameterised one carries a comment ("  # GetParam() = ...").
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
foreach(line IN LISTS lines)
    string(REGEX REPLACE " +#.*$" "" line "${line}")
    if(line MATCHES "^([^ ].*)\\.$")
        set(suite ${CMAKE_MATCH_1})
        list(APPEND suites ${suite})
        set(cases_${suite})
    elseif(line MATCHES "^  ([^ ]+)$")
        list(APPEND cases_${suite} ${CMAKE_MATCH_1})
    endif()
endforeach()

set(negative)
if(EXCLUDE)
    set(negative -${EXCLUDE})
endif()
set(script "# Written by SuiteTests.cmake from ${PROGRAM} --gtest_list_tests\n")
set(names)
# add_suite_test(<name> <cases> <filter>)
macro(add_suite_test name count filter)
    # Each case has the time a test of its own had, and then some.
    math(EXPR timeout "300 + 60 * (${count} - 1)")
    string(APPEND script "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
        "set_tests_properties([==[${name}]==] PROPERTIES COST ${count} TIMEOUT ${timeout}\n"
        "    FAIL_REGULAR_EXPRESSION [==[Running 0 tests]==])\n")
    list(APPEND names "[==[${name}]==]")
endmacro()
if(NOT PACK)
    set(PACK 0)
endif()
set(pack_suites)
set(pack_filter)
set(pack_count 0)
# Registers the small suites gathered so far as one test.
macro(add_pack_test)
    if(pack_count GREATER 0)
        list(JOIN pack_suites + pack_name)
        list(JOIN pack_filter : pack_joined)
        add_suite_test("${pack_name}${SUFFIX}" ${pack_count} "${pack_joined}${negative}")
        set(pack_suites)
        set(pack_filter)
        set(pack_count 0)
    endif()
endmacro()
foreach(suite IN LISTS suites)
    list(LENGTH cases_${suite} count)
    if(count EQUAL 0)
        continue()
    endif()
    if(count LESS_EQUAL PACK)
        math(EXPR together "${pack_count} + ${count}")
        if(together GREATER PACK)
            add_pack_test()
        endif()
        list(APPEND pack_suites ${suite})
        list(APPEND pack_filter ${suite}.*)
        math(EXPR pack_count "${pack_count} + ${count}")
        continue()
    endif()
    if(count LESS_EQUAL SHARD)
        add_suite_test("${suite}${SUFFIX}" ${count} "${suite}.*${negative}")
        continue()
    endif()
    # Shards of nearly equal size, in the order of the listing.
    math(EXPR shards "(${count} + ${SHARD} - 1) / ${SHARD}")
    math(EXPR size "(${count} + ${shards} - 1) / ${shards}")
    set(shard 1)
    set(filter)
    set(in_shard 0)
    foreach(case IN LISTS cases_${suite})
        list(APPEND filter ${suite}.${case})
        math(EXPR in_shard "${in_shard} + 1")
        if(in_shard EQUAL size)
            list(JOIN filter : joined)
            add_suite_test("${suite}:${shard}${SUFFIX}" ${in_shard} "${joined}")
            math(EXPR shard "${shard} + 1")
            set(filter)
            set(in_shard 0)
        endif()
    endforeach()
    if(in_shard GREATER 0)
        list(JOIN filter : joined)
        add_suite_test("${suite}:${shard}${SUFFIX}" ${in_shard} "${joined}")
    endif()
endforeach()
add_pack_test()
list(JOIN names " " names)
string(APPEND script "set(${LIST_VARIABLE} ${names})\n")
file(WRITE ${CTEST_FILE} "${script}")
