# The target `tidy` runs clang-tidy over the product code, each file with its own build's options:
# the shared code in the build for this machine, and win/ and dos/ in theirs.

add_custom_target(tidy)

set(VORN_TIDY clang-tidy --quiet -p ${PROJECT_BINARY_DIR} --extra-arg=-fno-caret-diagnostics)
foreach(option IN LISTS VORN_CLANG_OPTIONS)
    list(APPEND VORN_TIDY --extra-arg-before=${option})
endforeach()

function(vorn_tidy target)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    if(CMAKE_CROSSCOMPILING AND NOT folder MATCHES "^(win|dos)(/|$)")
        return()
    endif()

    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    set(stamps)
    foreach(source IN LISTS sources)
        cmake_path(GET source FILENAME name)
        set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}.tidy)
        # The object file stands for the source, its headers and its options.
        set(object CMakeFiles/${target}.dir/${name}${CMAKE_CXX_OUTPUT_EXTENSION})
        add_custom_command(
            OUTPUT ${stamp}
            COMMAND ${VORN_TIDY} ${CMAKE_CURRENT_SOURCE_DIR}/${name}
            COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
            DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${object} ${PROJECT_SOURCE_DIR}/.clang-tidy
            COMMENT "clang-tidy ${folder}/${name}"
            VERBATIM)
        list(APPEND stamps ${stamp})
    endforeach()
    add_custom_target(${target}_tidy DEPENDS ${stamps})
    add_dependencies(tidy ${target}_tidy)
endfunction()
