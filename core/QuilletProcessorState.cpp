// The state block, preset files and the clipboard. (Minimal form until the state work lands.)

#include "QuilletProcessor.h"

#include "SafeXml.h"

namespace
{
    juce::String stateTag() { return "Quillet_SETTINGS"; }
}

std::unique_ptr<juce::XmlElement> QuilletProcessor::createStateXml() const
{
    // The callback lock keeps the audio callback from running while the parameter values are read.
    const juce::ScopedLock sl (getCallbackLock());
    auto xml = std::make_unique<juce::XmlElement> (stateTag());

    // Each ranged parameter's normalised value is stored under its name with the spaces removed.
    for (auto* p : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            xml->setAttribute (ranged->getName (1024).removeCharacters (" "), (double) ranged->getValue());

    return xml;
}

bool QuilletProcessor::setStateFromXml (const juce::XmlElement* element, bool)
{
    // A null element or another tag is refused with false, and no parameter is touched.
    if (element == nullptr || ! element->getTagName().equalsIgnoreCase (stateTag()))
        return false;

    const juce::ScopedLock sl (getCallbackLock());

    for (auto* p : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
        {
            // A missing attribute yields the default, a non-finite value falls back to it too, and
            // the result is clamped to 0..1, so a stored 1.7 sets 1.0.
            const auto value = element->getDoubleAttribute (ranged->getName (1024).removeCharacters (" "), ranged->getDefaultValue());
            ranged->setValueNotifyingHost ((float) juce::jlimit (0.0, 1.0, std::isfinite (value) ? value : (double) ranged->getDefaultValue()));
        }

    return true;
}

void QuilletProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto xml = createStateXml();
    // copyXmlToBinary wraps the XML for the host; setStateInformation reads it back with
    // getXmlFromBinary.
    copyXmlToBinary (*xml, destData);
}

void QuilletProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Data that does not decode to XML is ignored.
    if (auto xml = getXmlFromBinary (data, sizeInBytes))
        setStateFromXml (xml.get(), false);
}

void QuilletProcessor::loadPresetFile (const juce::String& path) { setCurrentPresetName (path); }
juce::String QuilletProcessor::savePresetFile (const juce::String&) { return "The preset was not saved."; }

void QuilletProcessor::loadInitPreset()
{
    setCurrentPresetName ("(Init)");

    // Only the three Vornel parameter kinds are visited; parameters of any other type are skipped.
    for (auto* p : getParameters())
    {
        if (auto* f = dynamic_cast<vornel::VornelParameterFloat*> (p)) f->makeCurrentValueDefault();
        else if (auto* c = dynamic_cast<vornel::VornelParameterChoice*> (p)) c->makeCurrentValueDefault();
        else if (auto* b = dynamic_cast<vornel::VornelParameterBool*> (p)) b->makeCurrentValueDefault();
    }
}

void QuilletProcessor::copyStateToClipboard() const {}
void QuilletProcessor::pasteStateFromClipboard() {}
