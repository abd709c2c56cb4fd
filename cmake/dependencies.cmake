# The libraries that the product uses, under the same names in every build:
# vorn::freetype, vorn::jpeg and vorn::xmp.

# Debian's own packages serve this machine; scripts/cross-libraries.sh builds the others.
function(vorn_import name pkg_config_name include_dir)
    add_library(vorn::${name} INTERFACE IMPORTED)
    if(CMAKE_CROSSCOMPILING)
        target_include_directories(vorn::${name} INTERFACE ${VORN_PREFIX}/${include_dir})
        target_link_libraries(vorn::${name} INTERFACE ${VORN_PREFIX}/lib/lib${name}.a)
    else()
        pkg_check_modules(${name} REQUIRED IMPORTED_TARGET ${pkg_config_name})
        target_link_libraries(vorn::${name} INTERFACE PkgConfig::${name})
    endif()
endfunction()

if(NOT CMAKE_CROSSCOMPILING)
    find_package(PkgConfig REQUIRED)

    # The fonts of the sample magazine and of the tests.
    find_path(VORN_FONT_DIR DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED)
    find_file(VORN_FONT_LICENCE copyright
        PATHS /usr/share/doc/fonts-dejavu-core NO_DEFAULT_PATH REQUIRED)
endif()

vorn_import(freetype freetype2 include/freetype2)
vorn_import(jpeg libjpeg include)
vorn_import(xmp libxmp include)

if(WIN32)
    # Without this, xmp.h declares its functions as imports from a DLL.
    target_compile_definitions(vorn::xmp INTERFACE BUILDING_STATIC)
endif()
