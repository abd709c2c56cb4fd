# Compiler options for all of the project's own code, tests and benchmarks included.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

include_directories(${PROJECT_SOURCE_DIR})

add_compile_options(
    -Wall -Wextra -Wpedantic -Wshadow -Wundef -Wvla -Wcast-qual -Wimplicit-fallthrough -Werror
    # The renderers choose the rounding mode, so the compiler must not assume one or fuse steps.
    -frounding-math -ffp-contract=off
    -ffunction-sections -fdata-sections)

if(VORN_SANITIZE)
    set(sanitizers -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all)
    add_compile_options(${sanitizers} -fno-omit-frame-pointer)
    add_link_options(${sanitizers})
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
endif()

# Coverage for libFuzzer in all code; the fuzz targets link its main.
if(VORN_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Line counts, for the report of what a fuzz corpus reaches.
if(VORN_COVERAGE)
    add_compile_options(-fprofile-instr-generate -fcoverage-mapping)
    add_link_options(-fprofile-instr-generate)
endif()

if(WIN32)
    add_compile_definitions(__USE_MINGW_ANSI_STDIO=1 NOMINMAX)
    add_link_options(-static -Wl,--gc-sections)
endif()
