# Precompiled headers. JUCE's module headers (and GoogleTest's, in the tests) are most of what
# one of the product's or the tests' files costs to compile: a target parses them once.
#
#   quillet_precompile_headers(Quillet)
#   quillet_precompile_headers(quillet_core_tests TESTS)
#
# QUILLET_PRECOMPILED_HEADERS=OFF builds without them, to see that each file includes what it uses.

option(QUILLET_PRECOMPILED_HEADERS "Parse JUCE's headers once per target" ON)

function(quillet_precompile_headers target)
    if(NOT QUILLET_PRECOMPILED_HEADERS)
        return()
    endif()
    cmake_parse_arguments(ARG "TESTS" "" "" ${ARGN})
    # GoogleTest first: where JUCE brings in X11's headers, their macros (None, Bool) would break it.
    if(ARG_TESTS)
        target_precompile_headers(${target} PRIVATE <gtest/gtest.h>)
    endif()
    target_precompile_headers(${target} PRIVATE <juce_audio_processors/juce_audio_processors.h>)
    # Without the header's time stamp in it, ccache can hand back the files compiled with it.
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
    endif()
    # The target's libraries and the flags of its files may be set after this call: the files
    # to leave out are looked for once the whole project is configured. (A deferred call reads
    # its arguments when it runs: the name goes in now.)
    cmake_language(EVAL CODE
        "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL _quillet_pch_skip [[${target}]])")
endfunction()

function(_quillet_pch_skip target)
    _quillet_skip_module_sources(${target} ${target})
    _quillet_skip_own_flag_sources(${target})
endfunction()

# JUCE's module files set up their module before its headers: they compile as they stand.
function(_quillet_skip_module_sources target library)
    if(TARGET ${library})
        get_target_property(_aliased ${library} ALIASED_TARGET)
        if(_aliased)
            set(library ${_aliased})
        endif()
        get_property(_seen TARGET ${target} PROPERTY _QUILLET_PCH_SEEN)
        if(library IN_LIST _seen)
            return()
        endif()
        set_property(TARGET ${target} APPEND PROPERTY _QUILLET_PCH_SEEN ${library})

        if(NOT library STREQUAL target)
            get_target_property(_sources ${library} INTERFACE_SOURCES)
            if(_sources)
                set_source_files_properties(${_sources} TARGET_DIRECTORY ${target}
                    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
            endif()
        endif()
        get_target_property(_type ${library} TYPE)
        set(_links "")
        if(NOT _type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(_links ${library} LINK_LIBRARIES)
        endif()
        get_target_property(_interface_links ${library} INTERFACE_LINK_LIBRARIES)
        foreach(_link IN LISTS _links _interface_links)
            if(_link AND NOT _link MATCHES "^\\$<")
                _quillet_skip_module_sources(${target} ${_link})
            endif()
        endforeach()
    endif()
endfunction()

# A header precompiled without a file's own flags or definitions does not fit that file.
function(_quillet_skip_own_flag_sources target)
    get_target_property(_sources ${target} SOURCES)
    get_target_property(_dir ${target} SOURCE_DIR)
    foreach(_source IN LISTS _sources)
        if(_source MATCHES "^\\$<")
            continue()
        endif()
        cmake_path(ABSOLUTE_PATH _source BASE_DIRECTORY "${_dir}")
        foreach(_property COMPILE_OPTIONS COMPILE_FLAGS COMPILE_DEFINITIONS)
            get_source_file_property(_value "${_source}" TARGET_DIRECTORY ${target} ${_property})
            if(_value)
                set_source_files_properties("${_source}" TARGET_DIRECTORY ${target}
                    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
            endif()
        endforeach()
    endforeach()
endfunction()
