#include "editor/shell/QuilletPluginWindow.h"

#include "editor/shell/QuilletEditor.h"
#include "gui/look/VornelLookAndFeel.h"
#include "processor/QuilletProcessor.h"

#if QUILLET_HAS_RESOURCES
 #include "QuilletBinaryData.h"
#endif

namespace
{
constexpr juce::uint32 windowColour = 0xff2c2c2d;
constexpr juce::uint32 topBarTextColour = 0xffd2d2d2;

std::unique_ptr<juce::Drawable> makeLogo()
{
   #if QUILLET_HAS_RESOURCES
    return juce::Drawable::createFromImageData (QuilletBinary::logo_svg, (size_t) QuilletBinary::logo_svgSize);
   #else
    return {};
   #endif
}

juce::String lockName (const juce::AudioProcessorParameter& parameter)
{
    return parameter.getName (50);
}
} // namespace

QuilletPluginWindow::QuilletPluginWindow (QuilletProcessor& p, QuilletEditor& e)
    : tapPattern (p), tapCountControl (p), processor (p), editor (e)
{
    openGLContext.setRenderer (this);
    openGLContext.setMultisamplingEnabled (true);

    // The context drives the top-level component: attached to this transformed child it would
    // draw the window unscaled over the editor's own surface.
    if (processor.paths.getGlobalBool ("QZ-AccelerateGUI", false))
        openGLContext.attachTo (editor);

    setSize (QuilletEditor::designWidth, QuilletEditor::designHeight);
    setOpaque (true);

    buildTopBar();
    buildEchoPanel();
    buildSettingsMenu();
    linksMenu.setLookAndFeel (processor.lookAndFeel.get());
    settingsMenu.setLookAndFeel (processor.lookAndFeel.get());

    startTimer (refreshTimer, processor.guiRefreshIntervalMs);

    setLookAndFeel (processor.lookAndFeel.get());
    updateBrightnessContrast();
}

QuilletPluginWindow::~QuilletPluginWindow()
{
    // First, while the editor and every child are whole: the render thread paints them.
    openGLContext.detach();

    stopTimer (refreshTimer);
    stopTimer (lockDisplayTimer);
    settingsPanel.reset();
    setComponentEffect (nullptr);
    setLookAndFeel (nullptr);
    settingsMenu.setLookAndFeel (nullptr);
    linksMenu.setLookAndFeel (nullptr);
    juce::PopupMenu::dismissAllActiveMenus();
}

void QuilletPluginWindow::buildTopBar()
{
    background.setImage (processor.backgroundImage != nullptr ? *processor.backgroundImage : juce::Image());
    background.setBounds (0, 0, QuilletEditor::designWidth, QuilletEditor::designHeight);
    background.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (background);

    if ((logo = makeLogo()) != nullptr)
    {
        logo->replaceColour (juce::Colours::black, juce::Colour (topBarTextColour));
        logo->setTransformToFit ({ 5.0f, 5.0f, 35.0f, 35.0f }, juce::RectanglePlacement::centred);
        addAndMakeVisible (*logo);
    }

    nameLabel.setName ("pluginName");
    nameLabel.setText ("QUILLET", juce::dontSendNotification);
    nameLabel.setJustificationType (juce::Justification::centredLeft);
    nameLabel.setColour (juce::Label::textColourId, juce::Colour (topBarTextColour));
    nameLabel.setInterceptsMouseClicks (false, false);
    nameLabel.setBounds (39, -1, 150, 46);
    addAndMakeVisible (nameLabel);

    buildLinksButton();
}

void QuilletPluginWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (windowColour));
}

//==============================================================================
void QuilletPluginWindow::timerCallback (int timerID)
{
    if (timerID == refreshTimer)
    {
        refresh();
    }
    else if (timerID == lockDisplayTimer)
    {
        refreshLockDisplay();
        stopTimer (lockDisplayTimer);
    }
}

void QuilletPluginWindow::refresh()
{
    if (lockTextCache != processor.getLockedParameterText())
        refreshLockDisplay();

    for (auto* knob : knobList)
        knob->syncFromParameter();

    for (auto* toggle : toggleList)
        toggle->syncFromParameter();

    applyPendulumDimming();
    tapCountControl.refresh();
    tapPattern.refreshFromProcessor();

    if (const auto sync = processor.echoSync->getValue() >= 0.5f; sync != lastSyncState)
    {
        lastSyncState = sync;
        timeKnob.repaint();
    }

    // A state restore may have changed the page.
    if (const auto page = processor.controlPage.load(); page != currentPage)
        setControlPage (page);

    refreshLfoPages();
    refreshEchoPanel();
}

void QuilletPluginWindow::setControlPage (int page)
{
    const auto p = juce::jlimit (0, 3, page);
    currentPage = p;
    processor.controlPage.exchange (p);
    showPage (p);

    for (auto* knob : echoKnobs)
        knob->setVisible (p == 0);

    for (auto* label : labelList)
        label->setVisible (p == 0);

    syncOrb.setVisible (p == 0);
    repaint();
}

//==============================================================================
void QuilletPluginWindow::actionListenerCallback (const juce::String& message)
{
    if (message == "LockParameterUpdate")
    {
        syncLocksFromControls();
    }
    else if (message == "LockParameterAll" || message == "unLockParameterAll")
    {
        const auto lock = message == "LockParameterAll";

        for (auto* knob : knobList)
            knob->setLocked (lock);

        for (auto* toggle : toggleList)
            toggle->setLocked (lock);

        setAllParametersLocked (lock);
    }
}

bool QuilletPluginWindow::isParameterLocked (const juce::AudioProcessorParameter& parameter) const
{
    return processor.getLockedParameterNames().contains (lockName (parameter));
}

void QuilletPluginWindow::setParameterLocked (const juce::AudioProcessorParameter& parameter, bool lock)
{
    auto names = processor.getLockedParameterNames();
    const auto name = lockName (parameter);
    names.removeString (name);

    if (lock)
        names.add (name);

    processor.setLockedParameterNames (names);
}

void QuilletPluginWindow::writeLockText (const juce::StringArray& names)
{
    processor.setLockedParameterNames (names);
    processor.setLockedParameterText (names.joinIntoString (VornelProcessor::lockSeparator));
}

void QuilletPluginWindow::syncLocksFromControls()
{
    // Parameters without a control here keep their places in the list; the re-added names move
    // to the end in control order.
    auto names = processor.getLockedParameterNames();
    auto update = [&names] (juce::AudioProcessorParameter* parameter, bool locked)
    {
        if (parameter == nullptr)
            return;

        names.removeString (lockName (*parameter));

        if (locked)
            names.add (lockName (*parameter));
    };

    for (auto* knob : knobList)
        update (knob->getParameter(), knob->isLocked());

    for (auto* toggle : toggleList)
        update (toggle->getParameter(), toggle->isLocked());

    for (auto& page : lfoPages)
        if (page != nullptr)
            update (page->getDestinationBox().getParameter(), page->getDestinationBox().isLockEnabled() && page->getDestinationBox().isLocked());

    writeLockText (names);
}

void QuilletPluginWindow::setAllParametersLocked (bool lock)
{
    juce::StringArray names;

    if (lock)
        for (auto* parameter : processor.getParameters())
            if (parameter != processor.dspBypass)
                names.add (lockName (*parameter));

    writeLockText (names);
    refreshLockDisplay();
}

void QuilletPluginWindow::setTapPatternLocked (bool lock)
{
    setParameterLocked (*processor.echoTapCount, lock);
    setParameterLocked (*processor.echoSteps, lock);

    for (auto* level : processor.tapLevels)
        setParameterLocked (*level, lock);

    for (auto* flip : processor.panFlips)
        setParameterLocked (*flip, lock);

    writeLockText (processor.getLockedParameterNames());
    refreshLockDisplay();
}

bool QuilletPluginWindow::isTapCountLocked() const
{
    return isParameterLocked (*processor.echoTapCount);
}

bool QuilletPluginWindow::isTapPatternLocked() const
{
    const auto names = processor.getLockedParameterNames();
    auto locked = [&names] (const juce::AudioProcessorParameter* parameter) { return names.contains (lockName (*parameter)); };

    return locked (processor.echoTapCount) && locked (processor.echoSteps)
           && std::all_of (std::begin (processor.tapLevels), std::end (processor.tapLevels), locked)
           && std::all_of (std::begin (processor.panFlips), std::end (processor.panFlips), locked);
}

void QuilletPluginWindow::refreshLockDisplay()
{
    const auto names = processor.getLockedParameterNames();
    auto locked = [&names] (const juce::AudioProcessorParameter& parameter) { return names.contains (lockName (parameter)); };

    tapCountControl.setEnabled (! isTapCountLocked());
    patternLockButton.setToggleState (isTapPatternLocked(), juce::dontSendNotification);

    for (auto* knob : knobList)
        if (auto* parameter = knob->getParameter())
            knob->setLocked (locked (*parameter));

    for (auto* toggle : toggleList)
        if (auto* parameter = toggle->getParameter())
            toggle->setLocked (locked (*parameter));

    for (auto& page : lfoPages)
        if (auto* parameter = page != nullptr ? page->getDestinationBox().getParameter() : nullptr)
            page->getDestinationBox().setLocked (locked (*parameter));

    lockTextCache = processor.getLockedParameterText();
}

//==============================================================================
void QuilletPluginWindow::updateBrightnessContrast()
{
    brightnessContrast.setBrightnessContrast (processor.brightness, processor.contrast);
    setComponentEffect (brightnessContrast.isActive() ? &brightnessContrast : nullptr);
    repaint();
}
