# The tests' temporary folder (TMPDIR of every test program):
#   cmake -DFOLDER=<folder> -DMODE=clear -P TempFolder.cmake   empties it before the tests
#   cmake -DFOLDER=<folder> -DMODE=check -P TempFolder.cmake   fails, naming each entry, unless it is empty
if(NOT FOLDER OR NOT MODE MATCHES "^(clear|check)$")
    message(FATAL_ERROR "TempFolder.cmake needs -DFOLDER=<folder> and -DMODE=clear or -DMODE=check")
endif()

if(MODE STREQUAL "clear")
    file(REMOVE_RECURSE "${FOLDER}")
    file(MAKE_DIRECTORY "${FOLDER}")
    return()
endif()

file(GLOB left RELATIVE "${FOLDER}" LIST_DIRECTORIES true "${FOLDER}/*" "${FOLDER}/.*")
if(left)
    foreach(entry IN LISTS left)
        message(NOTICE "left behind: ${FOLDER}/${entry}")
    endforeach()
    list(LENGTH left count)
    message(FATAL_ERROR "${count} file(s) or folder(s) left in the tests' temporary folder")
endif()
message(STATUS "The tests left their temporary folder empty")
