# The layers below the window stay below it: no file of text/, save/ or cli/
# includes the toolkit, the window, or a Qt header that is not Qt Core's,
# and a program on the command line's library alone needs no Qt library but
# Core (and Test, for a test program).
#   cmake -DSOURCE_DIR=<project> -DQT_CORE_INCLUDE=<QtCore's header folder>
#         -DPROGRAM=<a program linking mv4cli alone> -P check_layers.cmake
cmake_minimum_required(VERSION 3.22)
file(GLOB_RECURSE sources "${SOURCE_DIR}/text/*" "${SOURCE_DIR}/save/*" "${SOURCE_DIR}/cli/*")
foreach(source ${sources})
    file(STRINGS "${source}" above REGEX "#include \"(kit|Mv4Edit)/")
    if(above)
        message(FATAL_ERROR "${source} includes what lies above the save library: ${above}")
    endif()
    file(STRINGS "${source}" qt REGEX "#include <Q")
    foreach(line ${qt})
        string(REGEX REPLACE ".*#include <([^>]+)>.*" "\\1" header "${line}")
        string(REGEX REPLACE "^QtCore/" "" header "${header}")
        if(NOT EXISTS "${QT_CORE_INCLUDE}/${header}")
            message(FATAL_ERROR "${source} includes <${header}>, which is not Qt Core's")
        endif()
    endforeach()
endforeach()

if(PROGRAM)
    execute_process(COMMAND readelf -d "${PROGRAM}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "readelf failed on ${PROGRAM}")
    endif()
    string(REGEX MATCHALL "libQt6[A-Za-z]+" qt "${dynamic}")
    list(REMOVE_ITEM qt libQt6Core libQt6Test)
    if(qt)
        message(FATAL_ERROR "${PROGRAM} needs ${qt} beside Qt Core")
    endif()
endif()
