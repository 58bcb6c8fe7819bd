# Fails when a wide width's kernel file defines code that another file could take in its place.
#   cmake -DNM=nm -DOBJECTS="a.o|b.o" -P CheckKernelSymbols.cmake
#
# The linker keeps one copy of each inline function and template instance, from whichever file
# it meets first. A copy compiled with AVX2 or AVX-512 instructions that another file also uses
# would run them on a processor without them. So every global or weak function a wide file
# defines must name its architecture (xsimd's tags, which every kernel template takes), and
# no wide file runs code when the module loads (a static initialiser, as JUCE's headers bring).

string(REPLACE "|" ";" OBJECTS "${OBJECTS}")
set(_failures "")
set(_checked 0)

foreach(_object IN LISTS OBJECTS)
    if(_object MATCHES "EchoKernelsAvx512")
        set(_tag "avx512")
    elseif(_object MATCHES "EchoKernelsAvx2")
        set(_tag "avx2")
    else()
        continue()
    endif()

    math(EXPR _checked "${_checked} + 1")
    execute_process(COMMAND "${NM}" -C --defined-only "${_object}" OUTPUT_VARIABLE _symbols RESULT_VARIABLE _result)

    if(NOT _result EQUAL 0)
        message(FATAL_ERROR "${NM} failed on ${_object}")
    endif()

    string(REPLACE "\n" ";" _lines "${_symbols}")

    foreach(_line IN LISTS _lines)
        # Code run when the module loads runs on every processor.
        if(_line MATCHES "^[0-9a-f]* t (_GLOBAL__sub_I.*)$")
            list(APPEND _failures "${_object}: ${CMAKE_MATCH_1} (a static initialiser)")
        endif()

        # Global (T) and weak (W) functions, and indirect functions (i).
        if(_line MATCHES "^[0-9a-f]* [TWi] (.*)$")
            set(_name "${CMAKE_MATCH_1}")

            if(NOT _name MATCHES "${_tag}")
                list(APPEND _failures "${_object}: ${_name}")
            endif()
        endif()
    endforeach()
endforeach()

if(_checked EQUAL 0)
    message(FATAL_ERROR "no wide kernel file among: ${OBJECTS}")
endif()

if(_failures)
    list(JOIN _failures "\n  " _text)
    message(FATAL_ERROR "code of a wide width that other files could share:\n  ${_text}")
endif()

message(STATUS "${_checked} wide kernel files define no code another file could take")
