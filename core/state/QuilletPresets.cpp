// Preset files and the "(Init)" preset.

#include "processor/QuilletProcessor.h"

#include "state/PresetFileFormat.h"
#include "state/SafeXml.h"
#include "state/StateBlock.h"

namespace presetfile = quillet::presetfile;

void QuilletProcessor::loadPresetFile (const juce::String& path)
{
    // The selector shows what the user picked, even when the file turns out unusable.
    setCurrentPresetName (path);

    if (! juce::File::isAbsolutePath (path))
        return;

    const juce::File file (path);

    // readHead gives nothing for a missing or empty file and for anything that is
    // not a regular file, such as a device or a pipe.
    if (! vornel::safexml::readHead (file, presetfile::markerWindowBytes).contains (presetfile::loadMarker))
        return;

    const auto xml = quillet::stateblock::parseFile (file);
    setStateFromXml (xml.get(), true);
}

juce::String QuilletProcessor::savePresetFile (const juce::String& path)
{
    const juce::String failed (presetfile::saveErrorText);

    if (! juce::File::isAbsolutePath (path))
        return failed;

    const juce::File target (path);

    if (target.isDirectory() || ! target.getParentDirectory().createDirectory())
        return failed;

    const auto xml = createStateXml();

    // Written beside the target and moved into place only when whole and checked,
    // so a failed save leaves neither an empty nor a half-written preset, and an
    // older file of the same name survives it. The temporary file is removed on
    // every path out.
    const juce::TemporaryFile temporary (target);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk())
            return failed;

        xml->writeTo (out, juce::XmlElement::TextFormat());
        out.flush();

        if (out.getStatus().failed())
            return failed;
    }

    if (! vornel::safexml::readHead (temporary.getFile(), presetfile::markerWindowBytes).contains (presetfile::saveMarker))
        return failed;

    if (! temporary.overwriteTargetFileWithTemporary())
        return failed;

    return {};
}

void QuilletProcessor::loadInitPreset()
{
    const auto folder = paths.presetsFolder();
    auto file = folder.getChildFile (presetfile::initFileName);

    if (! file.existsAsFile())
        file = folder.getChildFile (presetfile::factoryInitFile);

    setCurrentPresetName (presetfile::initPresetName);

    if (file.existsAsFile())
    {
        const auto xml = quillet::stateblock::parseFile (file);

        if (setStateFromXml (xml.get(), true))
            setCurrentPresetName (file.getFullPathName());
    }

    // Hosts that reset a parameter return it to the "(Init)" sound.
    for (auto* p : getParameters())
    {
        if (auto* f = dynamic_cast<vornel::VornelParameterFloat*> (p))       f->makeCurrentValueDefault();
        else if (auto* c = dynamic_cast<vornel::VornelParameterChoice*> (p)) c->makeCurrentValueDefault();
        else if (auto* b = dynamic_cast<vornel::VornelParameterBool*> (p))   b->makeCurrentValueDefault();
    }
}
