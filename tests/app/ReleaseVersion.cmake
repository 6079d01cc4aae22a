# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DVERSION=x.y -DCHANGELOG=debian/changelog -DRESOURCES=src/resources -DDESKTOP_IDS=a|b
#       -P ReleaseVersion.cmake
# Fails unless the newest entry of the Debian changelog and the newest release of each
# metainfo file are the project version.
cmake_minimum_required(VERSION 3.25)
file(STRINGS ${CHANGELOG} top LIMIT_COUNT 1)
if(NOT top MATCHES "^velaconf \\(([^)]+)\\) " OR NOT CMAKE_MATCH_1 STREQUAL VERSION)
    message(FATAL_ERROR "changelog starts with \"${top}\", not version ${VERSION}")
endif()
string(REPLACE "|" ";" ids "${DESKTOP_IDS}")
foreach(id ${ids})
    file(READ ${RESOURCES}/${id}.metainfo.xml metainfo)
    if(NOT metainfo MATCHES "<release version=\"([^\"]+)\"" OR NOT CMAKE_MATCH_1 STREQUAL VERSION)
        message(FATAL_ERROR "${id}.metainfo.xml: newest release \"${CMAKE_MATCH_1}\", "
            "not version ${VERSION}")
    endif()
endforeach()
