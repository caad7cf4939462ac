# The layers below the window stay below it: no file of text/, save/ or cli/
# includes the toolkit, the window or a Qt header of Gui or Widgets, and a
# program on the command line's library alone needs no Qt library but Core
# (and Test, for a test program).
#   cmake -DSOURCE_DIR=<project> -DPROGRAM=<a program linking mv4cli alone> -P check_layers.cmake
cmake_minimum_required(VERSION 3.22)
file(GLOB_RECURSE sources "${SOURCE_DIR}/text/*" "${SOURCE_DIR}/save/*" "${SOURCE_DIR}/cli/*")
set(above "#include [<\"](kit/|Mv4Edit/|QtGui|QtWidgets|Q[A-Za-z]*(Widget|Application|Window|Dialog|Painter|Pixmap|Image|Font|Icon)[>.])")
foreach(source ${sources})
    file(STRINGS "${source}" includes REGEX "${above}")
    if(includes)
        message(FATAL_ERROR "${source} includes what lies above the save library: ${includes}")
    endif()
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
