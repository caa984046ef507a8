# Shared build settings for every library, executable and test of the project.

add_library(td_build_settings INTERFACE)
target_compile_options(td_build_settings INTERFACE
    -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wold-style-cast -Wconversion)
# The test build (Debug) stops at any warning, so a new one is mended where it appears. Qt and GoogleTest headers are
# system includes and do not count. Other builds only report warnings: another compiler may find more.
target_compile_options(td_build_settings INTERFACE "$<$<CONFIG:Debug>:-Werror>")
target_compile_definitions(td_build_settings INTERFACE QT_NO_KEYWORDS)

# Release builds get the usual hardening: checked buffer functions, stack protector, position-independent
# executable, read-only relocations bound at start.
set(_td_release "$<CONFIG:Release,RelWithDebInfo>")
target_compile_options(td_build_settings INTERFACE
    "$<${_td_release}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2;-fstack-protector-strong>")
target_link_options(td_build_settings INTERFACE "$<${_td_release}:-Wl,-z,relro;-Wl,-z,now>")
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()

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
    # Nothing below src/widgets/ links Qt Widgets, so the storage core and its tests never need a widget.
    if(name MATCHES "^td_(portable|platform|model|facade|exchange|cloud|sync)$"
       AND ("Qt6::Widgets" IN_LIST ARG_PUBLIC_DEPS OR "Qt6::Widgets" IN_LIST ARG_PRIVATE_DEPS))
        message(FATAL_ERROR "${name} links Qt Widgets, which only src/widgets and the layers above it may use")
    endif()
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC td_build_settings ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()
