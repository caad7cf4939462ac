# Installs the build into a fresh folder and checks what a desktop needs to
# open a save with the editor: the program, the desktop entry naming the MIME
# type that the installed type description defines, and the icon it names.
#   cmake -DBUILD_DIR=<build> -DPREFIX=<scratch folder> -P check_install.cmake
cmake_minimum_required(VERSION 3.22)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

foreach(f bin/mv4edit share/applications/mv4edit.desktop share/mime/packages/mv4edit.xml
          share/doc/mv4edit/examples/Savedat1.KRV share/man/man1/mv4edit.1)
    if(NOT EXISTS "${PREFIX}/${f}")
        message(FATAL_ERROR "not installed: ${f}")
    endif()
endforeach()
foreach(size 16 32 48 64 128 256)
    if(NOT EXISTS "${PREFIX}/share/icons/hicolor/${size}x${size}/apps/mv4edit.png")
        message(FATAL_ERROR "icon of ${size} pixels not installed")
    endif()
endforeach()

file(READ "${PREFIX}/share/applications/mv4edit.desktop" entry)
file(READ "${PREFIX}/share/mime/packages/mv4edit.xml" mime)
string(REGEX MATCH "mime-type type=\"([^\"]+)\"" _ "${mime}")
set(type "${CMAKE_MATCH_1}")
foreach(line "Exec=mv4edit %f" "Icon=mv4edit" "MimeType=${type};" "Name[ko]=파도누리4 에디터")
    string(FIND "${entry}" "\n${line}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the desktop entry lacks \"${line}\"")
    endif()
endforeach()
if(NOT mime MATCHES "<glob pattern=\"Savedat\\?\\.KRV\"/>")
    message(FATAL_ERROR "the MIME type does not match Savedat?.KRV")
endif()

# The desktop entry passes desktop-file-validate, when the validator is at
# hand.
find_program(VALIDATE desktop-file-validate)
if(VALIDATE)
    execute_process(COMMAND "${VALIDATE}" "${PREFIX}/share/applications/mv4edit.desktop"
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "desktop-file-validate rejects the desktop entry")
    endif()
endif()

# The manual page renders without a warning of groff's, when man is at hand.
find_program(MAN man)
if(MAN)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env LANG=C.UTF-8 MANWIDTH=80
                            "${MAN}" --warnings -l "${PREFIX}/share/man/man1/mv4edit.1"
                    RESULT_VARIABLE result OUTPUT_VARIABLE page ERROR_VARIABLE warnings)
    if(NOT result EQUAL 0 OR NOT warnings STREQUAL "" OR NOT page MATCHES "--changes")
        message(FATAL_ERROR "the manual page does not render cleanly: ${result} ${warnings}")
    endif()
endif()
file(REMOVE_RECURSE "${PREFIX}")
