# The tests' temporary folder (the shared main gives each test process a folder "process-<pid>" there, with
# its TMPDIR inside):
#   cmake -DFOLDER=<folder> -DMODE=clear -P TempFolder.cmake   empties it before the tests
#   cmake -DFOLDER=<folder> -DMODE=check -P TempFolder.cmake   fails, naming each entry, unless it is empty
# A process that did not end (its test ran out of time and was killed, or crashed) leaves its folder with the
# mark "unfinished": its test has failed under its own name, so the check removes that folder and goes on.
if(NOT FOLDER OR NOT MODE MATCHES "^(clear|check)$")
    message(FATAL_ERROR "TempFolder.cmake needs -DFOLDER=<folder> and -DMODE=clear or -DMODE=check")
endif()

if(MODE STREQUAL "clear")
    file(REMOVE_RECURSE "${FOLDER}")
    file(MAKE_DIRECTORY "${FOLDER}")
    return()
endif()

file(GLOB unfinished LIST_DIRECTORIES false "${FOLDER}/process-*/unfinished")
foreach(mark IN LISTS unfinished)
    get_filename_component(process "${mark}" DIRECTORY)
    message(STATUS "removed the folder of a test process that did not end: ${process}")
    file(REMOVE_RECURSE "${process}")
endforeach()

# What the tests left: the entries of the processes' temporary folders, and anything else.
file(GLOB left RELATIVE "${FOLDER}" LIST_DIRECTORIES true "${FOLDER}/*" "${FOLDER}/.*" "${FOLDER}/process-*/tmp/*"
     "${FOLDER}/process-*/tmp/.*")
list(FILTER left EXCLUDE REGEX "^process-[0-9]+(/tmp)?$")
file(GLOB processes LIST_DIRECTORIES true "${FOLDER}/process-*")
foreach(process IN LISTS processes)
    file(GLOB entries LIST_DIRECTORIES true "${process}/*" "${process}/.*")
    list(FILTER entries EXCLUDE REGEX "/tmp$")
    if(entries)
        get_filename_component(name "${process}" NAME)
        list(APPEND left "${name}")
    endif()
endforeach()
if(left)
    foreach(entry IN LISTS left)
        message(NOTICE "left behind: ${FOLDER}/${entry}")
    endforeach()
    list(LENGTH left count)
    message(FATAL_ERROR "${count} file(s) or folder(s) left in the tests' temporary folder")
endif()
message(STATUS "The tests left their temporary folder empty")
