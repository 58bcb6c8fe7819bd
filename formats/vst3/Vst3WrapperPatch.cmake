# JUCE 7.0.5's VST3 layer, compiled into the module with one fix applied at configure time.
#
# Why: the layer reads the length of its own private data from the end of the state block
# the host hands back and never checks it against the block's size. One flipped byte of a
# saved state makes that length huge: the layer then reads far outside the block and
# crashes the host. The fix refuses such a block whole (the plug-in keeps its state); a
# block with a length that fits is read exactly as before.
#
# The patch is a plain text replacement of one passage. Configuring stops when the
# passage is not found, so a newer JUCE never builds silently without the check.

get_target_property(_quillet_vst3_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
list(FILTER _quillet_vst3_sources INCLUDE REGEX "juce_audio_plugin_client_VST3\\.cpp$")
list(LENGTH _quillet_vst3_sources _quillet_vst3_source_count)
if(NOT _quillet_vst3_source_count EQUAL 1)
    message(FATAL_ERROR "JUCE's VST3 layer source was not found; the state-block fix cannot be applied")
endif()

get_filename_component(_quillet_client_dir "${_quillet_vst3_sources}" DIRECTORY)
set(_quillet_wrapper_source "${_quillet_client_dir}/VST3/juce_VST3_Wrapper.cpp")
file(READ "${_quillet_wrapper_source}" _quillet_wrapper)

set(_quillet_unchecked [=[
                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);
                size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);
]=])
set(_quillet_checked [=[
                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);

                // Quillet: a length that does not fit the block (with its leading zero
                // word) marks a damaged block; refuse it whole rather than read outside it.
                if ((size_t) size < jucePrivDataIdentifierSize + 2 * sizeof (uint64)
                     || privateDataSize > size - jucePrivDataIdentifierSize - 2 * sizeof (uint64))
                    return;

                size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);
]=])

string(FIND "${_quillet_wrapper}" "${_quillet_unchecked}" _quillet_at)
if(_quillet_at EQUAL -1)
    message(FATAL_ERROR "JUCE's VST3 layer changed: the private-data length check (formats/vst3/Vst3WrapperPatch.cmake) no longer applies")
endif()
string(REPLACE "${_quillet_unchecked}" "${_quillet_checked}" _quillet_wrapper "${_quillet_wrapper}")

# The copy lives outside JUCE's tree: its includes of the layer's own helpers point back there.
string(REPLACE "#include \"../utility/" "#include \"${_quillet_client_dir}/utility/" _quillet_wrapper "${_quillet_wrapper}")

set(_quillet_patched "${CMAKE_BINARY_DIR}/generated/juce_VST3_Wrapper_checked.cpp")
file(WRITE "${_quillet_patched}.new" "${_quillet_wrapper}")
configure_file("${_quillet_patched}.new" "${_quillet_patched}" COPYONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_quillet_wrapper_source}")

# The module compiles the checked copy in place of JUCE's own.
get_target_property(_quillet_all_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
list(TRANSFORM _quillet_all_sources REPLACE ".*juce_audio_plugin_client_VST3\\.cpp$" "${_quillet_patched}")
set_target_properties(juce_audio_plugin_client_VST3 PROPERTIES INTERFACE_SOURCES "${_quillet_all_sources}")
