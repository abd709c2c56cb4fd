#!/bin/bash
# Usage: cross-libraries.sh [--print-prefix] win|dos...
# Builds the libraries that Debian has no Windows or DOS packages of, from Debian's sources, once.
#
#   ~/.cache/vorn/<hash of the recipe>/
#       sources/      the unpacked source packages
#       win/, dos/    include/, lib/ and licenses/; newlib is in dos/i386-elf/
#       logs/         one file a step
set -euo pipefail
source "$(dirname "$0")/common.sh"

root=$PWD
recipe=(scripts/cross-libraries.sh cmake/{win.cmake,dos.cmake,dos.flags} cmake/libraries/*)
key=$(sha256sum "${recipe[@]}" | LC_ALL=C sort | sha256sum | cut -c 1-12)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/vorn/$key
sources=$cache/sources
packages=(freetype libjpeg-turbo libxmp)

# The options of a make that called us are not meant for the libraries' builds.
unset MAKEFLAGS MFLAGS

# start COMMAND...: runs it in the background, where Ctrl-C still reaches it.
started=()
start() {
    (
        trap - INT
        started=()
        "$@"
    ) &
    started+=($!)
}

# Waits for all that was started, and fails if any of it did.
finish() {
    local pid status=0
    for pid in "${started[@]}"; do wait "$pid" || status=1; done
    started=()
    return $status
}

# step NAME MESSAGE COMMAND...: runs it in an empty folder, with its output in a log.
step() {
    local work=$cache/work-$1 log=$cache/logs/$1.log message=$2
    shift 2
    say "$message"
    rm -rf "$work"
    mkdir "$work"
    cd "$work"
    start "$@" &>"$log" # A job, because `command || ...` would switch set -e off inside it.
    if ! finish; then
        tail -n 30 "$log" >&2
        die "this step failed: $message. Its whole log is $log"
    fi
    cd "$cache"
    rm -rf "$work"
}

# once FOLDER COMMAND...: has the command fill the folder, unless an earlier run finished that.
once() {
    local folder=$1
    shift
    [[ ! -e $folder/.done ]] || return 0
    mkdir -p "$cache/logs"
    {
        flock --nonblock 9 || { say "Waiting for another run to fill $folder" && flock 9; }
        [[ ! -e $folder/.done ]] || return 0
        rm -rf "$folder"
        mkdir "$folder"
        "$@"
        touch "$folder/.done"
    } 9>"$folder.lock"
}

# apt gets a private copy of the machine's sources, turned to deb-src; its own stay untouched.
fetch_sources() {
    local list parts file package
    eval "$(apt-config shell list Dir::Etc::SourceList/f parts Dir::Etc::SourceParts/d)"
    mkdir -p parts lists/partial
    for file in "$list" "$parts"*.list "$parts"*.sources; do
        [[ -r $file ]] || continue
        sed -E '/^\s*deb-src\s/d; s/^\s*deb\s/deb-src /; s/^Types:.*/Types: deb-src/I' \
            "$file" >>"parts/${file##*/}"
    done

    local apt=(apt-get -o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$PWD/parts"
        -o "Dir::State::Lists=$PWD/lists" -o "Dir::Cache=$PWD" -o Acquire::Retries=3)
    "${apt[@]}" update || true # A third party's archive may well have no source packages.
    "${apt[@]}" source --only-source "${packages[@]}"
    for package in "${packages[@]}"; do mv "$package"-*/ "$sources/$package"; done
}

build_newlib() {
    local cc
    cc="gcc $(xargs <"$root/cmake/dos.flags") -idirafter $(gcc -print-file-name=include)"
    tar -xf /usr/src/newlib/newlib-*.tar.xz --strip-components 1 --one-top-level=source
    source/configure --target=i386-elf --prefix="$VORN_PREFIX" \
        --disable-multilib --disable-libgloss --disable-newlib-supplied-syscalls \
        --disable-newlib-multithread --enable-newlib-io-float --enable-newlib-io-c99-formats \
        --enable-newlib-io-long-long \
        CC_FOR_TARGET="$cc" \
        CFLAGS_FOR_TARGET="-O2 -ffunction-sections -fdata-sections" \
        AR_FOR_TARGET=ar AS_FOR_TARGET=as LD_FOR_TARGET=ld RANLIB_FOR_TARGET=ranlib
    make -j "$(nproc)" all-target-newlib MAKEINFO=true
    make install-target-newlib MAKEINFO=true
    install -D -m 644 /usr/share/doc/newlib-source/copyright "$VORN_PREFIX/licenses/newlib.txt"
}

# configure SYSTEM PROJECT OPTION...
configure() {
    cmake -G Ninja -S "$2" -B . --toolchain "$root/cmake/$1.cmake" \
        -D CMAKE_INSTALL_PREFIX="$VORN_PREFIX" -D CMAKE_BUILD_TYPE=Release \
        -D CMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG -ffunction-sections" "${@:3}"
}

build_freetype_and_xmp() {
    configure "$1" "$root/cmake/libraries" -D SOURCES="$sources"
    ninja install
}

# The SIMD code gives the same pixels as the plain code. DOS does without it: the library would
# choose SSE2 on a newer processor, which nothing there has switched on.
build_jpeg() {
    local simd=ON
    [[ $1 == win ]] || simd=OFF
    configure "$1" "$sources/libjpeg-turbo" -D WITH_SIMD=$simd -D ENABLE_SHARED=OFF \
        -D WITH_TURBOJPEG=OFF
    ninja jpeg-static
    install -D -m 644 -t "$VORN_PREFIX/lib" libjpeg.a
    install -D -m 644 -t "$VORN_PREFIX/include" jconfig.h \
        "$sources"/libjpeg-turbo/{jerror,jmorecfg,jpeglib}.h
}

build_all() {
    local system=$1 package
    export VORN_PREFIX=$cache/$system
    if [[ $system == dos ]]; then
        step newlib "Building newlib for dos (a minute or two)" build_newlib
    fi
    start step "$system-jpeg" "Building libjpeg-turbo for $system" build_jpeg "$system"
    start step "$system-freetype-xmp" "Building FreeType and libxmp for $system" \
        build_freetype_and_xmp "$system"
    finish
    for package in "${packages[@]}"; do
        install -D -m 644 "$sources/$package/debian/copyright" "$VORN_PREFIX/licenses/$package.txt"
    done
}

print_prefix=false
if [[ ${1:-} == --print-prefix ]]; then
    print_prefix=true
    shift
fi
[[ "$* " =~ ^((win|dos) )+$ ]] || die "usage: cross-libraries.sh [--print-prefix] win|dos..."

once "$sources" step sources "Fetching the sources of ${packages[*]}" fetch_sources
for system; do start once "$cache/$system" build_all "$system"; done
finish
if $print_prefix; then printf '%s\n' "${@/#/$cache/}"; fi
