# vorn_find_prefix(win|dos): sets VORN_PREFIX to the folder of that system's libraries, building
# them first if need be. The libraries' own builds have the folder in the environment.
function(vorn_find_prefix system)
    set(prefix $ENV{VORN_PREFIX})
    if(NOT prefix)
        set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../scripts/cross-libraries.sh)
        execute_process(COMMAND ${script} --print-prefix ${system}
            OUTPUT_VARIABLE prefix OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    endif()
    set(VORN_PREFIX ${prefix} PARENT_SCOPE)
endfunction()
