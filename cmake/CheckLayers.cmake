# Checks that the folders of src/ use each other one way only:
#   cmake -DSOURCE_DIR=<checkout>/src -P CheckLayers.cmake
# A folder includes only itself and the folders before it in LUMARIX_LAYERS. Folders joined by "|" stand at the
# same height and do not use each other. Subfolders listed before their folder (print's rooms) are layers of
# their own, below the folder's other files. engine/math includes no Qt header. Every wrong-way include is named
# with its file; the script fails when there is one.

set(LUMARIX_LAYERS
    engine/math
    engine/core
    engine/render
    engine/ui
    engine/platform
    base
    geometry
    "import|slicing"
    app
    cloud
    editor
    print/params
    print/plate
    print/job
    print/printers
    print
    main.cpp)

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "CheckLayers.cmake needs -DSOURCE_DIR=<the src folder>")
endif()

# The layer of a path below src/: its height in LUMARIX_LAYERS and the folder that names it; -1 when none.
function(layer_of path out_rank out_folder)
    set(rank 0)
    foreach(layer IN LISTS LUMARIX_LAYERS)
        string(REPLACE "|" ";" folders "${layer}")
        foreach(folder IN LISTS folders)
            if(path STREQUAL folder OR path MATCHES "^${folder}/")
                set(${out_rank} ${rank} PARENT_SCOPE)
                set(${out_folder} ${folder} PARENT_SCOPE)
                return()
            endif()
        endforeach()
        math(EXPR rank "${rank} + 1")
    endforeach()
    set(${out_rank} -1 PARENT_SCOPE)
    set(${out_folder} "" PARENT_SCOPE)
endfunction()

# The included file as a path below src/: beside the including file first, then from src/; empty when the
# include is not ours.
function(resolve_include including_dir included out_path)
    if(EXISTS "${SOURCE_DIR}/${including_dir}/${included}" AND NOT including_dir STREQUAL "")
        cmake_path(SET resolved NORMALIZE "${including_dir}/${included}")
    elseif(EXISTS "${SOURCE_DIR}/${included}")
        cmake_path(SET resolved NORMALIZE "${included}")
    else()
        set(resolved "")
    endif()
    set(${out_path} "${resolved}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
list(SORT sources)
set(violations "")
foreach(source IN LISTS sources)
    layer_of("${source}" source_rank source_folder)
    if(source_rank EQUAL -1)
        list(APPEND violations "src/${source}: the file stands in no layer")
        continue()
    endif()
    cmake_path(GET source PARENT_PATH source_dir)
    file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"][^>\"]*[>\"]).*" "\\1" written "${line}")
        if(source_folder STREQUAL "engine/math" AND written MATCHES "^<Q")
            list(APPEND violations "src/${source}: #include ${written} (engine/math uses no Qt)")
            continue()
        endif()
        if(NOT written MATCHES "^\"")
            continue()
        endif()
        string(REGEX REPLACE "^\"(.*)\"$" "\\1" included "${written}")
        resolve_include("${source_dir}" "${included}" included_path)
        if(included_path STREQUAL "")
            continue()
        endif()
        layer_of("${included_path}" included_rank included_folder)
        if(included_rank GREATER source_rank OR
           (included_rank EQUAL source_rank AND NOT included_folder STREQUAL source_folder))
            list(APPEND violations "src/${source}: #include ${written} (${source_folder} may not use ${included_folder})")
        endif()
    endforeach()
endforeach()

if(violations)
    foreach(violation IN LISTS violations)
        message(NOTICE "${violation}")
    endforeach()
    list(LENGTH violations count)
    message(FATAL_ERROR "${count} wrong-way include(s)")
endif()
list(LENGTH sources count)
message(STATUS "Layers: ${count} files include only their own folder and the folders below it")
