cmake_minimum_required(VERSION 3.25)

# Fails when a file under src/ includes a header of a higher layer, or uses Qt Widgets below src/widgets/, or Qt at
# all in src/portable/. Every library sees all of src/ as an include root, so the compiler alone would let an upward
# include of a header-only file through.
#
# Run as: cmake -DSOURCE_DIR=<top of the project> -DQT_WIDGETS_INCLUDE_DIR=<.../QtWidgets> -P CheckLayers.cmake
# With -DEXPECTED_FAULTS="src/a.h;src/b.h" it checks itself instead: it passes when exactly those files are faulty.

# Layer rank of each folder: a folder may include its own headers and those of folders with a lower rank.
# Folders of equal rank (exchange, cloud and sync; lock and editors) are peers and do not include each other.
set(_rank_portable 0)
set(_rank_platform 1)
set(_rank_model 2)
set(_rank_facade 3)
set(_rank_exchange 4)
set(_rank_cloud 4)
set(_rank_sync 4)
set(_rank_widgets 5)
set(_rank_lock 6)
set(_rank_editors 6)
set(_rank_app 7)
set(_widgets_rank 5)

file(GLOB _widget_headers RELATIVE "${QT_WIDGETS_INCLUDE_DIR}" "${QT_WIDGETS_INCLUDE_DIR}/Q*")
if(NOT _widget_headers)
    message(FATAL_ERROR "No Qt Widgets headers in '${QT_WIDGETS_INCLUDE_DIR}': the check would prove nothing")
endif()
file(GLOB_RECURSE _sources RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp")

set(_faults "")
set(_faulty_files "")
foreach(_source IN LISTS _sources)
    string(REGEX MATCH "^[^/]+/" _folder "${_source}")
    if(_folder STREQUAL "")
        continue() # main.cpp sits above every layer
    endif()
    string(REGEX REPLACE "/$" "" _folder "${_folder}")
    if(NOT DEFINED _rank_${_folder})
        list(APPEND _faults "src/${_source}: folder '${_folder}' has no layer in cmake/CheckLayers.cmake")
        continue()
    endif()
    set(_rank ${_rank_${_folder}})

    file(STRINGS "${SOURCE_DIR}/src/${_source}" _includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(_line IN LISTS _includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" _header "${_line}")
        if(_header MATCHES "^([a-z]+)/")
            set(_target "${CMAKE_MATCH_1}")
            if(DEFINED _rank_${_target} AND NOT _target STREQUAL _folder AND NOT _rank_${_target} LESS _rank)
                list(APPEND _faults "src/${_source}: includes \"${_header}\" from a layer that is not below '${_folder}'")
            endif()
        endif()
        if(_folder STREQUAL "portable" AND _header MATCHES "^Q")
            list(APPEND _faults "src/${_source}: includes <${_header}>: the portable layer is plain C++")
        endif()
        if(_rank LESS _widgets_rank)
            string(REGEX REPLACE "^QtWidgets/" "" _name "${_header}")
            if(_header MATCHES "^QtWidgets" OR _name IN_LIST _widget_headers)
                list(APPEND _faults "src/${_source}: includes <${_header}>: Qt Widgets is used only from src/widgets up")
            endif()
        endif()
    endforeach()
endforeach()

foreach(_fault IN LISTS _faults)
    string(REGEX REPLACE ":.*" "" _file "${_fault}")
    list(APPEND _faulty_files "${_file}")
endforeach()
list(REMOVE_DUPLICATES _faulty_files)

if(DEFINED EXPECTED_FAULTS)
    list(SORT _faulty_files)
    list(SORT EXPECTED_FAULTS)
    if(NOT _faulty_files STREQUAL EXPECTED_FAULTS)
        message(FATAL_ERROR "Expected faults in '${EXPECTED_FAULTS}', found them in '${_faulty_files}'")
    endif()
    message(STATUS "Layering faults found where expected")
    return()
endif()

if(_faults)
    list(JOIN _faults "\n" _report)
    message(FATAL_ERROR "Layering faults:\n${_report}")
endif()
list(LENGTH _sources _count)
message(STATUS "Layering holds in ${_count} files under src/")
