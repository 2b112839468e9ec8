# Warnings, sanitizers and the compiler cache, shared by every target in the tree.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
    set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

if(MSVC)
    add_compile_options(/W4 /permissive- /utf-8 /Zc:__cplusplus)
else()
    add_compile_options(-Wall -Wextra)
endif()

if(QUORVANTA_SANITIZE)
    if(MSVC)
        message(FATAL_ERROR "QUORVANTA_SANITIZE is for GCC and Clang builds")
    endif()
    # Any finding stops the program, so a test that trips a sanitizer fails.
    set(_quorvanta_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all
        -fno-omit-frame-pointer)
    add_compile_options(${_quorvanta_sanitizers})
    add_link_options(${_quorvanta_sanitizers})
endif()
