# Build settings of the plug-in modules: identity, categories and format options.
# The shared code target "Quillet" holds JUCE and the product's code; every format,
# test and tool links it.

juce_add_plugin(Quillet
    PRODUCT_NAME "Quillet"
    COMPANY_NAME "Corvane"
    COMPANY_WEBSITE ""
    BUNDLE_ID "com.Corvane.Quillet"
    PLUGIN_MANUFACTURER_CODE Qvxr
    PLUGIN_CODE Kp7m
    VERSION 1.0.0
    FORMATS VST3
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    VST3_CATEGORIES Fx Delay
    COPY_PLUGIN_AFTER_BUILD FALSE)

# JUCE's VST3 layer with its state-block length check (see the file for why).
include("${PROJECT_SOURCE_DIR}/formats/vst3/Vst3WrapperPatch.cmake")

file(GLOB_RECURSE QUILLET_SOURCES CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/core/*.cpp" "${PROJECT_SOURCE_DIR}/core/*.h"
    "${PROJECT_SOURCE_DIR}/gui/*.cpp" "${PROJECT_SOURCE_DIR}/gui/*.h"
    "${PROJECT_SOURCE_DIR}/editor/*.cpp" "${PROJECT_SOURCE_DIR}/editor/*.h")
list(FILTER QUILLET_SOURCES EXCLUDE REGEX "/core/engine/kernels/.*\\.cpp$")
target_sources(Quillet PRIVATE ${QUILLET_SOURCES})

# The engine's vector kernels: one file per register width, each compiled with that width's
# instructions and nothing else of the product, so no code of a wider width is reached on a
# processor without it. xsimd is header-only: nothing of it ships beside the module.
find_path(QUILLET_XSIMD_INCLUDE_DIR xsimd/xsimd.hpp REQUIRED)
file(GLOB QUILLET_KERNEL_SOURCES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/core/engine/kernels/*.cpp")
add_library(QuilletEchoKernels OBJECT ${QUILLET_KERNEL_SOURCES})
set_target_properties(QuilletEchoKernels PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_include_directories(QuilletEchoKernels PRIVATE $<TARGET_PROPERTY:Quillet,INCLUDE_DIRECTORIES>)
target_include_directories(QuilletEchoKernels SYSTEM PRIVATE "${QUILLET_XSIMD_INCLUDE_DIR}")
target_compile_definitions(QuilletEchoKernels PRIVATE $<TARGET_PROPERTY:Quillet,COMPILE_DEFINITIONS>)
# The wide kernels fuse where they say so (fma), never on their own: the read positions and
# echo times they work out must round as the sample-by-sample road's do, or a read 768000
# frames back lands a float step (1/16 frame) away.
set_source_files_properties("${PROJECT_SOURCE_DIR}/core/engine/kernels/EchoKernelsAvx2.cpp"
    PROPERTIES COMPILE_OPTIONS "-mavx2;-mfma;-ffp-contract=off")
set_source_files_properties("${PROJECT_SOURCE_DIR}/core/engine/kernels/EchoKernelsAvx512.cpp"
    PROPERTIES COMPILE_OPTIONS "-mavx512f;-mavx512vl;-mavx512dq;-mavx512bw;-mavx2;-mfma;-ffp-contract=off")
target_sources(Quillet PRIVATE $<TARGET_OBJECTS:QuilletEchoKernels>)
# The engine's wide kernels fuse where they say so (fmadd), never on their own: the read
# positions and echo times they work out must round as the sample-by-sample road's do, or
# a read 768000 frames back lands a float step (1/16 frame) away.
set_source_files_properties(
    "${PROJECT_SOURCE_DIR}/core/engine/EchoBlockControls.cpp"
    PROPERTIES COMPILE_OPTIONS "-ffp-contract=off")
# The dialog placement asks for JUCE's X11 declarations before JUCE's headers: it compiles
# without the precompiled ones, which were parsed without them.
set_source_files_properties("${PROJECT_SOURCE_DIR}/gui/windows/DialogPlacement.cpp"
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
quillet_precompile_headers(Quillet)
# Core headers are included by subsystem ("engine/EchoEngine.h"), the rest from the top
# ("gui/look/VornelLookAndFeel.h").
target_include_directories(Quillet PUBLIC "${PROJECT_SOURCE_DIR}/core" "${PROJECT_SOURCE_DIR}")

# Embedded typefaces, images and icons.
file(GLOB QUILLET_RESOURCE_FILES CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/resources/*.ttf"
    "${PROJECT_SOURCE_DIR}/resources/*.png"
    "${PROJECT_SOURCE_DIR}/resources/*.svg")
if(QUILLET_RESOURCE_FILES)
    juce_add_binary_data(QuilletResources NAMESPACE QuilletBinary HEADER_NAME QuilletBinaryData.h
        SOURCES ${QUILLET_RESOURCE_FILES})
    target_link_libraries(Quillet PRIVATE QuilletResources)
    target_compile_definitions(Quillet PUBLIC QUILLET_HAS_RESOURCES=1)
endif()

# The notifications endpoint is a build setting; it is stored scrambled in the binary.
# Byte i of the address (taken as raw bytes, so any character survives) is XORed with
# (i * 37 + 91) mod 256, the key core/notifications/ScrambledText.h undoes. Empty: no request is made.
# The tests build processors that would ask the endpoint, so a build with tests may
# only point at the loopback interface.
if(QUILLET_BUILD_TESTS AND NOT QUILLET_NOTIFICATIONS_URL STREQUAL ""
   AND NOT QUILLET_NOTIFICATIONS_URL MATCHES "^https?://127\\.[0-9]+\\.[0-9]+\\.[0-9]+(:[0-9]+)?(/|$)")
    message(FATAL_ERROR "QUILLET_NOTIFICATIONS_URL points beyond 127.0.0.0/8; "
                        "configure a build with a real endpoint with -DQUILLET_BUILD_TESTS=OFF")
endif()
string(HEX "${QUILLET_NOTIFICATIONS_URL}" _quillet_url_hex)
string(LENGTH "${_quillet_url_hex}" _quillet_hex_length)
set(QUILLET_SCRAMBLED_URL "")
set(_quillet_index 0)
while(_quillet_index LESS _quillet_hex_length)
    math(EXPR _quillet_byte_number "${_quillet_index} / 2")
    string(SUBSTRING "${_quillet_url_hex}" ${_quillet_index} 2 _quillet_byte)
    math(EXPR _quillet_scrambled "0x${_quillet_byte} ^ ((${_quillet_byte_number} * 37 + 91) % 256)"
         OUTPUT_FORMAT HEXADECIMAL)
    string(APPEND QUILLET_SCRAMBLED_URL "${_quillet_scrambled}, ")
    math(EXPR _quillet_index "${_quillet_index} + 2")
endwhile()
configure_file("${PROJECT_SOURCE_DIR}/core/notifications/NotificationsEndpoint.h.in"
    "${CMAKE_CURRENT_BINARY_DIR}/generated/NotificationsEndpoint.h" @ONLY)
target_include_directories(Quillet PUBLIC "${CMAKE_CURRENT_BINARY_DIR}/generated")

target_compile_definitions(Quillet
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

target_link_libraries(Quillet
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_audio_basics
        juce::juce_audio_processors
        juce::juce_audio_plugin_client
        juce::juce_opengl
    PUBLIC
        PkgConfig::QUILLET_SYSLIBS
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

# The CLAP module, built from the same shared code.
if(EXISTS "${PROJECT_SOURCE_DIR}/formats/clap/CMakeLists.txt")
    add_subdirectory("${PROJECT_SOURCE_DIR}/formats/clap")
endif()

# Install: the modules go to the user's plug-in folders.
install(CODE "file(COPY \"${CMAKE_BINARY_DIR}/Quillet_artefacts/$<CONFIG>/VST3/Quillet.vst3\" DESTINATION \"\$ENV{HOME}/.vst3\")")
