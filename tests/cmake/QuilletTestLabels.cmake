# Labels for single tests that gtest_discover_tests found.
#
# The test command runs every test exactly once, so a race test fails the run on its
# first failure. Only tests that wait on something outside the process, a local server
# or a window under Xvfb, may be run again: they carry the label `retry`, and the test
# command gives those (and only those) a second chance.
#
#   quillet_label_tests (TARGET quillet_core_tests MATCHING "^NotificationsService\\."
#                        LABELS core retry)
#
# gives the matching tests of the target the labels in place of the ones its
# gtest_discover_tests call gave (name them all again). Call it after that call, in the
# same folder. Tests added with add_test get labels with set_tests_properties as usual.

function(quillet_label_tests)
    cmake_parse_arguments(ARG "" "TARGET;MATCHING" "LABELS" ${ARGN})

    get_property(_count DIRECTORY PROPERTY QUILLET_LABEL_SCRIPTS)
    if(NOT _count)
        set(_count 0)
    endif()
    math(EXPR _count "${_count} + 1")
    set_property(DIRECTORY PROPERTY QUILLET_LABEL_SCRIPTS ${_count})

    # Runs inside ctest after the discovered tests are defined; the discovery leaves their
    # names in <target>_TESTS.
    set(_script "${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}_labels_${_count}.cmake")
    file(WRITE "${_script}"
        "foreach(_test IN LISTS ${ARG_TARGET}_TESTS)\n"
        "    if(_test MATCHES [==[${ARG_MATCHING}]==])\n"
        "        set_tests_properties(\"\${_test}\" PROPERTIES LABELS \"${ARG_LABELS}\")\n"
        "    endif()\n"
        "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_script}")
endfunction()
