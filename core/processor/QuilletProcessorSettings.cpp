// Moving the product settings between the settings files and the processor.

#include "processor/QuilletProcessor.h"

// The global file is loaded before its two keys are read, then the product file is loaded afresh
// from disk. Any product changes set in memory but not yet saved are lost here. The window scale
// is held to 0.5–2.0: a stored 3.0 becomes 2.0 and 0.2 becomes 0.5.
void QuilletProcessor::loadSettings()
{
    paths.loadGlobalSettings();
    swapMouseButtons = paths.getGlobalBool ("QZ-LHMouse", false);
    guiAcceleration = paths.getGlobalBool ("QZ-AccelerateGUI", false);

    paths.loadProductSettings();
    const auto scale = paths.getProductDouble ("WindowSize", 1.0);
    windowScale = scale < 0.5 ? 0.5 : juce::jmin (2.0, scale);

    // Each flag is stored atomically because the audio thread reads the clip flags in clipOutput,
    // where hard clipping wins when both are on.
    clearOnStart.exchange (paths.getProductBool ("ClearStart", true));
    clearOnReset.exchange (paths.getProductBool ("ClearReset", false));
    clearOnBypass.exchange (paths.getProductBool ("ClearBypass", false));
    softClip.exchange (paths.getProductBool ("SoftClip", false));
    hardClip.exchange (paths.getProductBool ("HardClip", false));

    // A look value of 0.8 becomes 0.5, and -0.9 becomes -0.5.
    auto clampLook = [] (double v) { return (float) (v < -0.5 ? -0.5 : juce::jmin (0.5, v)); };
    brightness = clampLook (paths.getProductDouble ("Brightness", 0.0));
    contrast = clampLook (paths.getProductDouble ("Contrast", 0.0));
}

bool QuilletProcessor::saveSettings()
{
    // The file is re-read from disk first, so keys that this method does not set keep their values
    // on disk. Booleans are written as 1 or 0, and the result of the write is returned.
    paths.loadProductSettings();
    paths.setProductDouble ("WindowSize", juce::jlimit (0.5, 2.0, windowScale));
    paths.setProductInt ("ClearStart", clearOnStart.load() ? 1 : 0);
    paths.setProductInt ("ClearReset", clearOnReset.load() ? 1 : 0);
    paths.setProductInt ("ClearBypass", clearOnBypass.load() ? 1 : 0);
    paths.setProductInt ("SoftClip", softClip.load() ? 1 : 0);
    paths.setProductInt ("HardClip", hardClip.load() ? 1 : 0);
    paths.setProductDouble ("Brightness", (double) brightness);
    paths.setProductDouble ("Contrast", (double) contrast);
    return paths.saveProductSettings();
}
