# Compiler settings applied to our own targets only (third-party headers are system includes).
# float-cast-overflow is not part of GCC's "undefined" group: a float too large for its integer type would
# otherwise go unnoticed.
if(LUMARIX_SANITIZE)
    add_compile_options(-fsanitize=address,undefined,float-cast-overflow
                        -fno-sanitize-recover=undefined,float-cast-overflow -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

# The sanitizer trees are built from scratch on every CI run, and linking their test programs, each full of
# debugging information, took about a sixth of the build: they keep line tables only (what the sanitizers'
# reports and a backtrace need; -DLUMARIX_LINE_TABLES_ONLY=OFF for a debugger's full view) and link with
# lld where it is installed.
if(LUMARIX_SANITIZE OR LUMARIX_TSAN)
    option(LUMARIX_LINE_TABLES_ONLY "Sanitizer trees: debugging information of line tables only" ON)
    if(LUMARIX_LINE_TABLES_ONLY)
        add_compile_options(-g1)
    endif()
    find_program(LUMARIX_LLD ld.lld)
    if(LUMARIX_LLD)
        add_link_options(-fuse-ld=lld)
    endif()
endif()

# The sanitizer trees are unoptimised, and there the geometry (the core library, CGAL's triangulation, the
# stand-in slicer) ran the tests several times slower than the checks themselves cost. That code is compiled
# at -O1 in those trees, as the sanitizers' documentation advises for a reasonable speed; every check stays
# in place. The tests themselves, many files doing little work each, stay at -O0 and build quickly. Headers
# precompiled unoptimised cannot serve an optimised target: such a target goes without.
function(lumarix_optimise_under_sanitizers target)
    if(LUMARIX_SANITIZE OR LUMARIX_TSAN)
        target_compile_options(${target} PRIVATE -O1)
        set_target_properties(${target} PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)
    endif()
endfunction()

# ThreadSanitizer, for the tests of code that runs on worker threads (make tsan); not combined with the above.
if(LUMARIX_TSAN)
    if(LUMARIX_SANITIZE)
        message(FATAL_ERROR "LUMARIX_TSAN and LUMARIX_SANITIZE cannot be combined")
    endif()
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

function(lumarix_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# The trees that CI builds from scratch (benchmarks, sanitizers) are made cheaper two ways. Unity builds
# compile a target's files a few at a time as one file, so the headers they share are parsed, and the
# inline functions they use compiled, once per group: names private to a file (anonymous namespaces,
# statics) must therefore differ between the files of one target. Precompiled headers give the widget code
# and the tests, whose files each parse up to some 100,000 lines of Qt and GoogleTest, those headers
# ready-made (where a file uses little of them, loading them costs more than it saves, so the library
# without widgets goes without). Both keep ccache from doing its work: a tree built through a compiler
# launcher goes without them unless asked. In a unity build one file's functions can be inlined into
# another's: compare benchmark numbers only between trees built the same way (make bench).
if(CMAKE_CXX_COMPILER_LAUNCHER)
    set(lumarix_scratch_build_default OFF)
else()
    set(lumarix_scratch_build_default ON)
endif()
if(NOT DEFINED CMAKE_UNITY_BUILD)
    set(CMAKE_UNITY_BUILD ${lumarix_scratch_build_default})
endif()
# Optimised, GCC 12 reports false alarms (-Warray-bounds in std::string) in precompiled standard headers
# that it keeps quiet in the headers themselves: precompiled headers only in unoptimised trees.
set(lumarix_precompile_default OFF)
if(lumarix_scratch_build_default AND CMAKE_BUILD_TYPE STREQUAL "Debug")
    set(lumarix_precompile_default ON)
endif()
option(LUMARIX_PRECOMPILED_HEADERS "Precompile the heavy, stable headers of the widget code and the tests"
       ${lumarix_precompile_default})

set(LUMARIX_STD_HEADERS <algorithm> <array> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem>
    <fstream> <functional> <limits> <map> <memory> <optional> <set> <sstream> <string> <unordered_map>
    <utility> <vector>)
set(LUMARIX_QT_WIDGETS_HEADERS <QApplication> <QByteArray> <QCheckBox> <QEvent> <QImage> <QKeyEvent> <QLabel>
    <QLineEdit> <QMouseEvent> <QObject> <QPushButton> <QSlider> <QString> <QWidget>)

# lumarix_precompile(<target> <header>...): the target's sources start from these headers, precompiled.
function(lumarix_precompile target)
    if(LUMARIX_PRECOMPILED_HEADERS)
        target_precompile_headers(${target} PRIVATE ${ARGN})
    endif()
endfunction()

# lumarix_precompile_like(<target> <other>): the target uses the headers precompiled for another target
# (one precompilation shared by many small targets). The compiler uses them only when every definition the
# other target was compiled with is the target's too: the other's definitions must all be public.
function(lumarix_precompile_like target other)
    if(LUMARIX_PRECOMPILED_HEADERS)
        target_precompile_headers(${target} REUSE_FROM ${other})
    endif()
endfunction()
