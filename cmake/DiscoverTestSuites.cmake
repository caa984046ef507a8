# Writes the ctest file of one test executable. Its tests run in a few processes, each taking one share of them
# (GoogleTest's GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX): Qt's and the sanitizers' start-up, more than a second per
# process, is paid once per share instead of once per test, and the shares still keep every core busy. Suites named in
# ISOLATED get a process per test instead: their tests leave state in the process that no test can reset.
#
# Run at build time, after the executable is linked: cmake -DSETTINGS_FILE=<file> -P DiscoverTestSuites.cmake, where
# the settings file (written by td_add_test) sets TEST_EXECUTABLE, TEST_PREFIX, TEST_WORKING_DIR, TEST_ENVIRONMENT,
# TEST_TIMEOUT, TESTS_PER_SHARE, ISOLATED, COSTS_FILE and CTEST_FILE.
# COSTS_FILE (optional) holds "<ctest name> <seconds>" lines measured by scripts/ci-time; ctest starts the costliest
# tests first, so that no long share is left running alone at the end. A share missing there (their number changed)
# costs its part of the executable's measured shares; a test missing otherwise costs its number of tests.

cmake_minimum_required(VERSION 3.25)
include("${SETTINGS_FILE}")

execute_process(
    COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${TEST_WORKING_DIR}"
    TIMEOUT 120
    OUTPUT_VARIABLE _output
    ERROR_VARIABLE _errors
    RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${_result}):\n${_output}\n${_errors}")
endif()

set(_costs "")
if(COSTS_FILE AND EXISTS "${COSTS_FILE}")
    file(STRINGS "${COSTS_FILE}" _costs REGEX "^[^ ]+ [0-9.]+$")
endif()

function(_cost_of name fallback out)
    set(_value "${fallback}")
    foreach(_entry IN LISTS _costs)
        if(_entry MATCHES "^([^ ]+) ([0-9.]+)$" AND CMAKE_MATCH_1 STREQUAL name)
            set(_value "${CMAKE_MATCH_2}")
            break()
        endif()
    endforeach()
    set(${out} "${_value}" PARENT_SCOPE)
endfunction()

set(_script "")
macro(_add name filter environment cost)
    string(APPEND _script
        "add_test([==[${name}]==] \"${TEST_EXECUTABLE}\" [==[--gtest_filter=${filter}]==])\n"
        "set_tests_properties([==[${name}]==] PROPERTIES ENVIRONMENT [==[${environment}]==]"
        " WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==] TIMEOUT ${TEST_TIMEOUT} COST ${cost})\n")
endmacro()

# Every test as Suite.Name, the isolated ones apart.
string(REPLACE ";" "\\;" _output "${_output}")
string(REPLACE "\n" ";" _lines "${_output}")
set(_suite "")
set(_shared_count 0)
set(_isolated_filters "")
foreach(_line IN LISTS _lines)
    if(_line MATCHES "^([A-Za-z0-9_/]+)\\.( *#.*)?$")
        set(_suite "${CMAKE_MATCH_1}")
        if(_suite IN_LIST ISOLATED)
            list(APPEND _isolated_filters "${_suite}.*")
        endif()
    elseif(_line MATCHES "^  ([A-Za-z0-9_/]+)" AND NOT _suite STREQUAL "")
        set(_test "${_suite}.${CMAKE_MATCH_1}")
        if(_suite IN_LIST ISOLATED)
            _cost_of("${TEST_PREFIX}${_test}" 1 _cost)
            _add("${TEST_PREFIX}${_test}" "${_test}" "${TEST_ENVIRONMENT}" ${_cost})
        else()
            math(EXPR _shared_count "${_shared_count} + 1")
        endif()
    endif()
endforeach()

if(_shared_count GREATER 0)
    # The filter "*" (or "-<isolated suites>") selects the shared tests; GoogleTest deals them out to the shares.
    set(_filter "*")
    if(_isolated_filters)
        list(JOIN _isolated_filters ":" _joined)
        set(_filter "-${_joined}")
    endif()
    math(EXPR _shares "(${_shared_count} + ${TESTS_PER_SHARE} - 1) / ${TESTS_PER_SHARE}")
    math(EXPR _per_share "(${_shared_count} + ${_shares} - 1) / ${_shares}")
    # When the number of shares has changed since the costs were measured, each share costs what the executable's
    # measured shares took in all, divided among the shares it has now.
    set(_measured_total 0)
    string(LENGTH "${TEST_PREFIX}" _prefix_length)
    foreach(_entry IN LISTS _costs)
        # A line of another executable may be shorter than this one's prefix ("fuzz.merge 0.5").
        string(FIND "${_entry}" "${TEST_PREFIX}" _at)
        if(NOT _at EQUAL 0)
            continue()
        endif()
        string(SUBSTRING "${_entry}" ${_prefix_length} -1 _tail)
        if(_tail MATCHES "^[0-9]+of[0-9]+ ([0-9]+)")
            math(EXPR _measured_total "${_measured_total} + ${CMAKE_MATCH_1}")
        endif()
    endforeach()
    set(_fallback ${_per_share})
    if(_measured_total GREATER 0)
        math(EXPR _fallback "(${_measured_total} + ${_shares} - 1) / ${_shares}")
    endif()
    math(EXPR _last "${_shares} - 1")
    foreach(_index RANGE ${_last})
        math(EXPR _number "${_index} + 1")
        set(_name "${TEST_PREFIX}${_number}of${_shares}")
        _cost_of("${_name}" ${_fallback} _cost)
        _add("${_name}" "${_filter}"
            "${TEST_ENVIRONMENT};GTEST_TOTAL_SHARDS=${_shares};GTEST_SHARD_INDEX=${_index}" ${_cost})
    endforeach()
elseif(_isolated_filters STREQUAL "")
    message(FATAL_ERROR "${TEST_EXECUTABLE} lists no tests")
endif()
file(WRITE "${CTEST_FILE}" "${_script}")
