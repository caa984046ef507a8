# Shared build settings for every library, executable and test of the project.

add_library(td_build_settings INTERFACE)
target_compile_options(td_build_settings INTERFACE
    -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wold-style-cast -Wconversion)
# The test build (Debug) stops at any warning, so a new one is mended where it appears. Qt and GoogleTest headers are
# system includes and do not count. Other builds only report warnings: another compiler may find more.
target_compile_options(td_build_settings INTERFACE "$<$<CONFIG:Debug>:-Werror>")
target_compile_definitions(td_build_settings INTERFACE QT_NO_KEYWORDS)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # clang's -Wconversion also reports sign conversions, which GCC's leaves out for C++: the same set under both.
    target_compile_options(td_build_settings INTERFACE -Wno-sign-conversion)
endif()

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
    if("Qt6::Widgets" IN_LIST ARG_PUBLIC_DEPS OR "Qt6::Widgets" IN_LIST ARG_PRIVATE_DEPS)
        td_use_precompiled_headers(${name} widgets)
    elseif("${ARG_PUBLIC_DEPS};${ARG_PRIVATE_DEPS}" MATCHES "Qt6::")
        td_use_precompiled_headers(${name} core)
    else()
        td_use_precompiled_headers(${name} std)
    endif()
endfunction()

# Each library and test executable compiles its files in batches, one translation unit per batch: headers are read
# and inline code generated once per batch instead of once per file, which is most of a sanitizer build's time. Code
# is written for it: file-local helpers have names of their own, no `using namespace` at file scope, and a macro a
# file defines for itself is undefined at its end.
option(TD_UNITY_BUILD "Compile the files of each target in batches (unity build)" ON)
set(CMAKE_UNITY_BUILD ${TD_UNITY_BUILD})
set(TD_UNITY_BATCH_SIZE 16 CACHE STRING "Files per batch of a unity build")
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${TD_UNITY_BATCH_SIZE})

# Precompiled headers: the standard library, Qt and GoogleTest headers that nearly every file includes are parsed
# once per kind of target instead of once in every batch and moc file (some six seconds each with the sanitizers).
# Each kind's header is built once, by a target of its own, and reused by every target of that kind, whose flags
# agree with it (-Winvalid-pch makes any disagreement an error in Debug builds). The kinds follow the layers: the
# standard library for the portable core, Qt Core for the layers without widgets, Qt Widgets above them, GoogleTest
# with Qt Widgets for the tests. None holds a header that tests a macro some users of it define and others do not
# (QtTest reads QT_NETWORK_LIB). Only with unity builds: a build file by file still shows each file that forgets
# an include. With GCC and with clang (the test build), whose rules for reusing a header these kinds were checked
# against; not in the fuzzer build, whose coverage flags the kinds were not checked with.
option(TD_PRECOMPILED_HEADERS "Precompiled standard, Qt and GoogleTest headers (with TD_UNITY_BUILD)" ON)
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$" OR TD_BUILD_FUZZERS)
    set(TD_PRECOMPILED_HEADERS OFF)
endif()
set(TD_PCH_HEADERS_std
    <algorithm> <array> <atomic> <cstddef> <cstdint> <cstring> <functional> <limits> <map> <memory> <mutex>
    <optional> <string> <string_view> <utility> <vector>)
set(TD_PCH_HEADERS_core ${TD_PCH_HEADERS_std}
    <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QList> <QObject> <QString>
    <QStringList> <QTimer> <QVariant> <QVariantMap>)
set(TD_PCH_HEADERS_widgets ${TD_PCH_HEADERS_core}
    <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QHBoxLayout> <QImage> <QLabel> <QLineEdit>
    <QListView> <QMenu> <QPainter> <QPushButton> <QToolButton> <QVBoxLayout> <QWidget>)
set(TD_PCH_HEADERS_tests ${TD_PCH_HEADERS_widgets} <QTemporaryDir> <gtest/gtest.h>)
set(TD_PCH_LIBS_std "")
set(TD_PCH_LIBS_core Qt6::Core)
set(TD_PCH_LIBS_widgets Qt6::Widgets)
set(TD_PCH_LIBS_tests Qt6::Widgets GTest::gtest)

if(TD_UNITY_BUILD AND TD_PRECOMPILED_HEADERS)
    # The libraries some of the targets link (GLib's) compile with -pthread, which defines _REENTRANT; a header built
    # without it is refused by those targets, so every target compiles with it.
    target_compile_options(td_build_settings INTERFACE -pthread)
endif()

# td_use_precompiled_headers(<target> std|core|widgets|tests): <target> compiles with that kind's header.
function(td_use_precompiled_headers target kind)
    if(NOT TD_UNITY_BUILD OR NOT TD_PRECOMPILED_HEADERS)
        return()
    endif()
    set(_owner td_pch_${kind})
    if(NOT TARGET ${_owner})
        # Made at first use, when the packages its kind needs have been found.
        set(_source "${CMAKE_BINARY_DIR}/${_owner}.cpp")
        file(CONFIGURE OUTPUT "${_source}" CONTENT "// Carries the precompiled header of the ${kind} targets.\n")
        add_library(${_owner} OBJECT "${_source}")
        set_target_properties(${_owner} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
        target_link_libraries(${_owner} PRIVATE td_build_settings ${TD_PCH_LIBS_${kind}})
        target_precompile_headers(${_owner} PRIVATE ${TD_PCH_HEADERS_${kind}})
        if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
            # Without the headers' times in it, a header built again from the same files is the same to the cache.
            target_compile_options(${_owner} PRIVATE -Xclang -fno-pch-timestamp)
        endif()
    endif()
    target_precompile_headers(${target} REUSE_FROM ${_owner})
endfunction()

# A target's moc step waits only for its own sources, not for the libraries it links: no library reads what another
# library's moc writes, and otherwise each layer's compilation could start only after the layer below was archived,
# leaving cores idle at every layer boundary.
set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)
if(TD_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC warns about a type that uses one of the anonymous namespace only outside the main file. In a batch every file
    # is an included one, so the warning would fire on test fixtures that are fine in a file of their own.
    target_compile_options(td_build_settings INTERFACE -Wno-subobject-linkage)
endif()
