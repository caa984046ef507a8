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

# ThreadSanitizer, for the test executables whose code runs on several threads (scripts/test builds cloud_tests this
# way). It cannot be combined with AddressSanitizer. Qt itself is not built with it: tests/support/tsan.supp lists the
# reports from inside Qt that are not ours to mend, each with its reason.
option(TD_SANITIZE_THREAD "Build with ThreadSanitizer" OFF)
if(TD_SANITIZE_THREAD)
    if(TD_SANITIZE)
        message(FATAL_ERROR "TD_SANITIZE_THREAD and TD_SANITIZE cannot be combined")
    endif()
    set(_td_tsan -fsanitize=thread -fno-omit-frame-pointer)
    target_compile_options(td_build_settings INTERFACE ${_td_tsan})
    target_link_options(td_build_settings INTERFACE ${_td_tsan})
endif()

# Debug builds carry line tables only (-g1): enough for the sanitizers' and a debugger's stack traces with files and
# lines, at a fifth less compile time and far smaller objects to link than full -g. TD_FULL_DEBUG_INFO brings back
# variables and types for a debugging session.
option(TD_FULL_DEBUG_INFO "Full debug information (-g) in Debug builds instead of line tables (-g1)" OFF)
if(NOT TD_FULL_DEBUG_INFO)
    string(REGEX REPLACE "(^| )-g( |$)" " " CMAKE_C_FLAGS_DEBUG "${CMAKE_C_FLAGS_DEBUG}")
    string(REGEX REPLACE "(^| )-g( |$)" " " CMAKE_CXX_FLAGS_DEBUG "${CMAKE_CXX_FLAGS_DEBUG}")
    string(APPEND CMAKE_C_FLAGS_DEBUG " -g1")
    string(APPEND CMAKE_CXX_FLAGS_DEBUG " -g1")
endif()

# Every test executable links the whole static stack: mold (installed by scripts/setup) or lld link it in a fraction
# of the time the default linker takes. Without either the default linker serves.
find_program(TD_MOLD mold)
find_program(TD_LLD ld.lld)
if(TD_MOLD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12.1)
    target_link_options(td_build_settings INTERFACE -fuse-ld=mold)
elseif(TD_LLD)
    target_link_options(td_build_settings INTERFACE -fuse-ld=lld)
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

# Each library and test executable compiles its files in batches, one translation unit per batch: headers are read
# and inline code generated once per batch instead of once per file, which is most of a sanitizer build's time. Code
# is written for it: file-local helpers have names of their own, no `using namespace` at file scope, and a macro a
# file defines for itself is undefined at its end.
option(TD_UNITY_BUILD "Compile the files of each target in batches (unity build)" ON)
set(CMAKE_UNITY_BUILD ${TD_UNITY_BUILD})
set(TD_UNITY_BATCH_SIZE 16 CACHE STRING "Files per batch of a unity build")
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${TD_UNITY_BATCH_SIZE})

# A target's moc step waits only for its own sources, not for the libraries it links: no library reads what another
# library's moc writes, and otherwise each layer's compilation could start only after the layer below was archived,
# leaving cores idle at every layer boundary.
set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)
if(TD_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC warns about a type that uses one of the anonymous namespace only outside the main file. In a batch every file
    # is an included one, so the warning would fire on test fixtures that are fine in a file of their own.
    target_compile_options(td_build_settings INTERFACE -Wno-subobject-linkage)
endif()
