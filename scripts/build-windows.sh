#!/usr/bin/env bash
# Builds the editor for 64-bit Windows on Debian 12, and packs it as a zip a
# player unpacks and runs:
#   build/windows/mv4edit-<version>-windows-x64.zip
#
# 1. Installs the Debian packages that are missing: mingw-w64 (GCC 12 for
#    Windows, POSIX threads), the host Qt tools of the same version (moc, rcc,
#    uic), CMake, Ninja, zip, and dpkg-dev for Qt's source package.
# 2. Builds Qt's Core, Gui, Widgets and Test for Windows from Debian's own
#    source of Qt (`apt-get source qt6-base`; a deb-src line for bookworm is
#    added when none is there), once, into build/qt-mingw. A later run finds it
#    there and goes on. Only what the editor uses is built: no ICU (the editor
#    converts code page 949 with Windows' own conversion), no OpenGL, network,
#    SQL, D-Bus, printing, concurrent or XML. On two cores this takes 30 to
#    60 minutes, as other work on the machine allows (see docs/windows.md).
# 3. Cross-compiles the editor and its portable tests with the preset
#    `windows` (build/windows), packs the zip, and makes the installer
#    build/windows/mv4edit-<version>-windows-x64-setup.exe with NSIS
#    (scripts/mv4edit-setup.nsi).
#
# `build-windows.sh qt` stops after step 2.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

QT_VERSION=6.4.2
QT_PREFIX="$ROOT/build/qt-mingw"
QT_SRC_PARENT="$ROOT/build/qt-src"
QT_BUILD="$ROOT/build/qt-mingw-build"
QT_STAMP="$QT_PREFIX/.built"
TOOLCHAIN="$ROOT/cmake/mingw-w64-x86_64.cmake"
JOBS=$(nproc)

say() { printf '\n== %s (%s)\n' "$*" "$(date -u +%H:%M:%S)"; }

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

install_missing() {
    local missing=""
    for p in "$@"; do
        installed "$p" || missing="$missing $p"
    done
    if [ -n "$missing" ]; then
        say "Installing missing Debian packages:$missing"
        $SUDO apt-get update
        DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
    fi
}

# Qt's source package comes from bookworm's deb-src; add the line once.
ensure_deb_src() {
    if grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/ \
        && apt-cache showsrc qt6-base >/dev/null 2>&1 \
        && [ -n "$(apt-cache showsrc qt6-base 2>/dev/null)" ]; then
        return
    fi
    say "Adding a deb-src line for bookworm main"
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        | $SUDO tee /etc/apt/sources.list.d/mv4edit-bookworm-src.sources >/dev/null
    $SUDO apt-get update
}

fetch_qt_source() {
    local dir
    dir=$(find "$QT_SRC_PARENT" -maxdepth 1 -type d -name "qt6-base-$QT_VERSION*" 2>/dev/null | head -n1 || true)
    if [ -z "$dir" ] || [ ! -f "$dir/CMakeLists.txt" ]; then
        ensure_deb_src
        say "Fetching Qt's source (apt-get source qt6-base=$QT_VERSION*)"
        rm -rf "$QT_SRC_PARENT"
        mkdir -p "$QT_SRC_PARENT"
        # The version must be the host tools' own: a cross build of Qt runs
        # the host's moc, rcc and uic.
        (cd "$QT_SRC_PARENT" \
            && { apt-get source "qt6-base=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)" \
                 || apt-get source qt6-base; })
        dir=$(find "$QT_SRC_PARENT" -maxdepth 1 -type d -name "qt6-base-$QT_VERSION*" | head -n1)
    fi
    QT_SRC="$dir"
}

build_qt() {
    if [ -f "$QT_STAMP" ]; then
        say "Qt for Windows is already built in build/qt-mingw"
        return
    fi
    fetch_qt_source
    # A build that was stopped goes on where it stopped.
    if [ -f "$QT_BUILD/build.ninja" ]; then
        say "Going on with the Qt build in build/qt-mingw-build"
    else
        configure_qt
    fi
    say "Building Qt for Windows ($JOBS jobs)"
    nice cmake --build "$QT_BUILD" --parallel "$JOBS"
    rm -rf "$QT_PREFIX"
    cmake --install "$QT_BUILD"
    date -u > "$QT_STAMP"
    say "Qt for Windows installed in build/qt-mingw"
}

configure_qt() {
    say "Configuring Qt $QT_VERSION for Windows (source $QT_SRC)"
    rm -rf "$QT_BUILD"
    # tabletevent: Debian's +dfsg source has no wintab.h. dynamicgl goes off
    # with OpenGL, or the platform plugin still asks for it.
    cmake -G Ninja -S "$QT_SRC" -B "$QT_BUILD" \
        -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
        -DCMAKE_INSTALL_PREFIX="$QT_PREFIX" \
        -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_SHARED_LIBS=ON \
        -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_BENCHMARKS=OFF \
        -DFEATURE_icu=OFF \
        -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF \
        -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF \
        -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
        -DFEATURE_tabletevent=OFF \
        -DFEATURE_testlib=ON \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
        -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF \
        -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF \
        -DFEATURE_jpeg=OFF
}

build_editor() {
    say "Cross-compiling the editor and its portable tests (preset windows)"
    cmake --preset windows
    cmake --build --preset windows
}

# The GCC runtime the program and Qt were linked against (POSIX threads).
GCC_RUNTIME_DIR=/usr/lib/gcc/x86_64-w64-mingw32/12-posix
PTHREAD_DIR=/usr/x86_64-w64-mingw32/lib

pack() {
    local version name stage zip
    version=$(sed -n 's/^project(Mv4Edit VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
    name="mv4edit-$version-windows-x64"
    stage="$ROOT/build/windows/$name"
    zip="$ROOT/build/windows/$name.zip"
    say "Packing $name.zip"
    rm -rf "$stage" "$zip"
    mkdir -p "$stage/platforms" "$stage/styles"
    cp build/windows/mv4edit.exe "$stage/"
    for lib in Qt6Core Qt6Gui Qt6Widgets; do
        cp "$QT_PREFIX/bin/$lib.dll" "$stage/"
    done
    cp "$QT_PREFIX/plugins/platforms/qwindows.dll" "$stage/platforms/"
    # Windows' own look for buttons, tabs and lists (without it, Fusion).
    cp "$QT_PREFIX/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
    cp "$GCC_RUNTIME_DIR/libstdc++-6.dll" "$GCC_RUNTIME_DIR/libgcc_s_seh-1.dll" \
        "$PTHREAD_DIR/libwinpthread-1.dll" "$stage/"
    # The symbols and the debug information of the GCC runtime are no use
    # to a player (libstdc++ alone drops from 23 MB to 2).
    find "$stage" -iname '*.dll' -print0 | xargs -0 x86_64-w64-mingw32-strip --strip-unneeded
    x86_64-w64-mingw32-strip --strip-all "$stage/mv4edit.exe"
    # Qt's own texts in Korean (the open dialog, the edits' menus): Qt looks
    # for its translations in "translations" beside its DLLs. Debian's file
    # is of the same Qt version.
    mkdir -p "$stage/translations"
    cp /usr/share/qt6/translations/qtbase_ko.qm "$stage/translations/"
    cp examples/Savedat1.KRV "$stage/"
    # Notepad reads UTF-8 with a byte order mark, lines ending CR LF.
    { printf '\xef\xbb\xbf'; sed 's/$/\r/' scripts/windows-readme.txt; } > "$stage/README.txt"
    # Every DLL the program and the plugins ask for is either Windows' own
    # or packed beside them.
    local missing
    missing=$(check_dlls "$stage")
    if [ -n "$missing" ]; then
        echo "DLLs asked for but not packed: $missing" >&2
        exit 1
    fi
    (cd "$ROOT/build/windows" && zip -q -r -X "$name.zip" "$name")
    say "Wrote build/windows/$name.zip ($(du -k "$zip" | cut -f1) KiB)"
    installer "$version" "$stage"
}

# The installer (scripts/mv4edit-setup.nsi) of the zip's files, the demo save
# left out. scripts/make_setup_files.py writes what it knows of them: the
# lines that install them, their SHA-256 for the list of installed files the
# uninstaller goes by, and their size for the uninstall entry.
installer() {
    local version=$1 stage=$2 setup files start=$SECONDS
    setup="$ROOT/build/windows/mv4edit-$version-windows-x64-setup.exe"
    files="$ROOT/build/windows/setup-files.nsh"
    say "Making the installer $(basename "$setup")"
    python3 scripts/make_setup_files.py "$stage" "$files"
    makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DFILES="$files" -DOUTFILE="$setup" \
        -DICON="$ROOT/Mv4Edit/icons/mv4edit.ico" scripts/mv4edit-setup.nsi
    say "Wrote build/windows/$(basename "$setup") ($(du -k "$setup" | cut -f1) KiB; $(grep -c '^  File ' "$files") files, $(sed -n 's/^!define INSTALLED_KB //p' "$files") KiB installed) in $((SECONDS - start)) s"
}

# The DLLs named in the import tables of the packed files that come from Qt
# or the GCC runtime and are not packed (the rest are Windows' own).
check_dlls() {
    local stage=$1 have need dll
    have=$(cd "$stage" && find . -iname '*.dll' -printf '%f\n' | tr 'A-Z' 'a-z' | sort -u)
    need=$(find "$stage" \( -iname '*.dll' -o -iname '*.exe' \) -print0 | xargs -0 x86_64-w64-mingw32-objdump -p \
        | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
    for dll in $need; do
        printf '%s\n' "$have" | grep -qx "$dll" && continue
        if [ -n "$(find "$QT_PREFIX/bin" "$GCC_RUNTIME_DIR" "$PTHREAD_DIR" -maxdepth 1 -iname "$dll" 2>/dev/null)" ]; then
            printf '%s ' "$dll"
        fi
    done
}

main() {
    local start=$SECONDS
    install_missing g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 qt6-base-dev qt6-base-dev-tools \
        qt6-translations-l10n \
        cmake ninja-build dpkg-dev zip unzip nsis python3
    build_qt
    say "Qt ready after $((SECONDS - start)) s"
    if [ "${1:-}" = "qt" ]; then return; fi
    local editor=$SECONDS
    build_editor
    pack
    say "Done: Qt $((editor - start)) s, editor and zip $((SECONDS - editor)) s"
}

# The whole script is read before anything runs, so it may be edited while a
# long build goes on.
{ main "$@"; exit $?; }
