# Which folder may include which: every quoted include of a source file must name a folder its
# own folder may depend on, and only the window layers include Qt headers. Run by the tests:
#   cmake -DSOURCE_DIR=<tree> -P cmake/CheckLayers.cmake
# Fails with one line per offending include.

cmake_minimum_required(VERSION 3.20)

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(_platform "platform/text platform/files platform/messages platform/archive platform/dxf")
set(_platformUi "${_platform} platform/ui")
set(_main "main/model main/engine main/toolkit main/dialogs main/app main/res")

# folder | may include (besides itself) | Qt allowed. A folder listed before its parent takes its
# own files; the parent's rule covers the rest.
set(_rules
    "platform/text||no"
    "platform/files||no"
    "platform/messages||no"
    "platform/archive|platform/files|no"
    "platform/dxf|platform/text platform/archive platform/files|no"
    "platform/ui|platform/messages platform/text|yes"
    "main/model|${_platform}|no"
    "main/engine|main/model ${_platform}|no"
    "main/toolkit|main/model ${_platformUi}|yes"
    "main/dialogs/rules|main/model ${_platform}|no"
    "main/dialogs|main/dialogs/rules main/toolkit main/model main/engine main/res ${_platformUi}|yes"
    "main/res||yes"
    "main/app|${_main} main/dialogs/rules ${_platformUi} viewer/close|yes"
    "report/core|${_platform}|no"
    "report/figures|report/core ${_platform}|no"
    "report/chapters|report/figures report/core ${_platform}|no"
    "viewer/close||yes"
    "viewer/markup|platform/text|no"
    "viewer/render|viewer/markup platform/text platform/files platform/archive platform/ui|yes"
    "viewer/app|viewer/render viewer/markup platform/text platform/files platform/ui|yes"
)

set(_done "")
set(_faults "")
foreach(_rule IN LISTS _rules)
    string(REPLACE "|" ";" _parts "${_rule}")
    list(GET _parts 0 _folder)
    list(GET _parts 1 _allowed)
    list(GET _parts 2 _qt)
    separate_arguments(_allowed UNIX_COMMAND "${_folder} ${_allowed}")
    file(GLOB_RECURSE _files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${_folder}/*.h" "${SOURCE_DIR}/${_folder}/*.cpp")
    foreach(_file IN LISTS _files)
        if(_file IN_LIST _done)
            continue()
        endif()
        list(APPEND _done "${_file}")
        file(STRINGS "${SOURCE_DIR}/${_file}" _includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
        foreach(_line IN LISTS _includes)
            if(_line MATCHES "<(Q[A-Za-z]*)[/>]")
                if(NOT _qt STREQUAL "yes")
                    string(APPEND _faults "${_file}: ${_folder} does not include Qt: ${_line}\n")
                endif()
            elseif(_line MATCHES "\"([a-z]+/[a-z]+)(/[a-z]+)?/[^\"]*\"")
                set(_target "${CMAKE_MATCH_1}")
                if("${CMAKE_MATCH_1}${CMAKE_MATCH_2}" IN_LIST _allowed)
                    set(_target "${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
                endif()
                if(NOT _target IN_LIST _allowed)
                    string(APPEND _faults "${_file}: ${_folder} may not include ${_target}: ${_line}\n")
                endif()
            endif()
        endforeach()
    endforeach()
endforeach()

list(LENGTH _done _count)
if(_faults)
    message(FATAL_ERROR "Includes across the layers:\n${_faults}")
endif()
message(STATUS "Layer includes: ${_count} files checked")
