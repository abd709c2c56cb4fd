# Toolchain for 32-bit DOS: this machine's GCC, made to forget Linux (dos.flags), with newlib as the
# C library and the header-only parts of libstdc++.

include(${CMAKE_CURRENT_LIST_DIR}/prefix.cmake)
vorn_find_prefix(dos)

set(VORN_DOS ON)
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i586)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY) # Nothing links without dos/runtime.

execute_process(COMMAND gcc -dumpversion
    OUTPUT_VARIABLE gcc_version OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND gcc -print-file-name=include
    OUTPUT_VARIABLE gcc_headers OUTPUT_STRIP_TRAILING_WHITESPACE)

file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/dos.flags flags)
list(JOIN flags " " flags)
set(CMAKE_C_FLAGS "${flags} -idirafter ${gcc_headers}")
set(CMAKE_CXX_FLAGS "${CMAKE_C_FLAGS} -fno-threadsafe-statics")

cmake_path(SET wrappers NORMALIZE ${CMAKE_CURRENT_LIST_DIR}/../dos/runtime/include)
set(CMAKE_C_STANDARD_INCLUDE_DIRECTORIES ${VORN_PREFIX}/i386-elf/include)
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES
    ${wrappers}
    /usr/include/c++/${gcc_version}
    /usr/include/x86_64-linux-gnu/c++/${gcc_version}/32
    ${CMAKE_C_STANDARD_INCLUDE_DIRECTORIES})

# clang-tidy must meet its own intrinsics headers before GCC's.
file(GLOB clang_headers /usr/lib/llvm-14/lib/clang/*/include)
list(TRANSFORM clang_headers PREPEND -idirafter OUTPUT_VARIABLE VORN_CLANG_OPTIONS)
