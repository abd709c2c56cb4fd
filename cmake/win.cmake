# Toolchain for Windows x86-64: MinGW-w64 with native threads.

include(${CMAKE_CURRENT_LIST_DIR}/prefix.cmake)
vorn_find_prefix(win)

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-win32)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# What clang-tidy needs to see the code as this compiler does.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=include/c++
    OUTPUT_VARIABLE cxx_headers OUTPUT_STRIP_TRAILING_WHITESPACE)
set(VORN_CLANG_OPTIONS --target=x86_64-w64-mingw32
    -isystem${cxx_headers} -isystem${cxx_headers}/x86_64-w64-mingw32)
