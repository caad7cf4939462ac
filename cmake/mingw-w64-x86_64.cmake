# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (GCC, POSIX
# threads: the thread model Qt and C++ std::thread need).
# Used for Qt's own build (scripts/build-windows.sh) and by the `windows`
# preset for the editor.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)

# Headers and libraries only from the Windows side (the mingw-w64 sysroot and
# the Qt built for Windows); programs such as moc from the Linux host.
# The Qt built for Windows is named by CMAKE_PREFIX_PATH (the `windows`
# preset), and is searched as a root of its own.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests and tools built for Windows run under Debian's Wine where it is
# installed (find_program would look for "wine.exe" when the target is Windows).
foreach(wine /usr/bin/wine /usr/lib/wine/wine64)
    if(EXISTS ${wine})
        set(CMAKE_CROSSCOMPILING_EMULATOR ${wine})
        break()
    endif()
endforeach()
