#pragma once

/** Fixed texts of the preset files (".qzp"): the state element written as an XML
    document, without the host-state attributes.

    Both markers are part of the element's opening tag, so every element the
    processor writes carries them within its first bytes, whatever its values.
*/
namespace quillet::presetfile
{
constexpr const char* extension = ".qzp";

/** A file is parsed only when this text occurs within its first markerWindowBytes. */
constexpr const char* loadMarker = "<Quillet_SETTI";

/** A written file counts as saved only when this text occurs within its first markerWindowBytes. */
constexpr const char* saveMarker = "<Quill";

constexpr int markerWindowBytes = 4096;

/** The one text savePresetFile returns for any failure. */
constexpr const char* saveErrorText = "The preset was not saved";

constexpr const char* initPresetName = "(Init)";

/** The current preset name once the current preset's file has gone: a name that is never a
    file, so nothing shows or acts on the gone preset as current. The values stay as they were. */
constexpr const char* untitledPresetName = "(Untitled)";

constexpr const char* initFileName = "Init.qzp";
constexpr const char* factoryInitFile = "Factory/(Init).qzp";
} // namespace quillet::presetfile
