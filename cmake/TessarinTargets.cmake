# Shared build settings for every library, executable and test of the project.

add_library(td_build_settings INTERFACE)
target_compile_options(td_build_settings INTERFACE -Wall -Wextra)
target_compile_definitions(td_build_settings INTERFACE QT_NO_KEYWORDS)

if(TD_SANITIZE)
    # Sanitizer findings abort the process, so a test that trips one fails.
    set(_td_sanitize -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_compile_options(td_build_settings INTERFACE ${_td_sanitize})
    target_link_options(td_build_settings INTERFACE ${_td_sanitize})
endif()

if(TD_BUILD_FUZZERS)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "TD_BUILD_FUZZERS needs clang (scripts/fuzz configures it)")
    endif()
    # Every library gets coverage for the fuzzer and the sanitizers; only the fuzz targets link libFuzzer's main.
    set(_td_fuzz -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_compile_options(td_build_settings INTERFACE ${_td_fuzz})
    target_link_options(td_build_settings INTERFACE -fsanitize=address,undefined)
endif()

# td_add_library(<name> SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
# One static library per folder under src/; headers are included as "<folder>/<File>.h".
function(td_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC td_build_settings ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()
