# One function for each kind of folder. A target is made of all the *.cpp in its folder.

# vorn_product(<target>): the rules for code that ships.
function(vorn_product target)
    target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti)
    vorn_tidy(${target})
endfunction()

# vorn_library(<name> [LINKS <library>...]): a static library of product code.
function(vorn_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" LINKS)
    file(GLOB sources CONFIGURE_DEPENDS *.cpp)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${arg_LINKS})
    vorn_product(${name})
endfunction()

# vorn_tests(<name> [LINKS <library>...]): the program <name>_tests, which tests the library <name>.
function(vorn_tests name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" LINKS)
    file(GLOB sources CONFIGURE_DEPENDS *.cpp)
    add_executable(${name}_tests ${sources})
    target_link_libraries(${name}_tests PRIVATE ${name} ${arg_LINKS} test_support GTest::gmock_main)
    add_dependencies(test_programs ${name}_tests)
    gtest_discover_tests(${name}_tests
        DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES TIMEOUT 120)
endfunction()
