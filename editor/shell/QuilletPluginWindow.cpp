/*
 * Builds the product window's controls and keeps them in step with the processor. A refresh timer
 * pulls state at the processor's interval: lock marks when the lock text changes, control values,
 * the tap controls, the page, and the LFO and echo panels. Locks flow both ways. Lock-menu
 * messages write the controls' lock states into the processor's name list and text.
 * refreshLockDisplay reads them back into the controls and caches the text, so the timer can spot
 * changes made elsewhere. An OpenGL context, attached to the editor when the global acceleration
 * setting is on, renders the window and is detached first on destruction.
 */
#include "editor/shell/QuilletPluginWindow.h"

#include "editor/controls/ParameterEdits.h"
#include "editor/controls/TapPatternActions.h"
#include "editor/shell/QuilletColours.h"
#include "editor/shell/QuilletEditor.h"
#include "gui/controls/LockMenu.h"
#include "gui/look/VornelLookAndFeel.h"
#include "processor/QuilletProcessor.h"

QuilletPluginWindow::QuilletPluginWindow (QuilletProcessor& p, QuilletEditor& e)
    : tapPattern (p), tapCountControl (p), processor (p), editor (e)
{
    // The renderer is set before any attach.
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

    // The overlays lie above every control.
    for (auto* overlay : { static_cast<juce::Component*> (&aboutWindow), static_cast<juce::Component*> (&notificationWindow) })
    {
        // Added hidden, after every control, so they sit above the controls in z-order.
        addChildComponent (overlay);
        overlay->setBounds (getLocalBounds());
    }

    setLookAndFeel (processor.lookAndFeel.get());
    // Applies the saved brightness and contrast when the window opens.
    updateBrightnessContrast();
}

QuilletPluginWindow::~QuilletPluginWindow()
{
    // First, while the editor and every child are whole: the render thread paints them.
    openGLContext.detach();

    // The timers stop before the children they touch are torn down.
    stopTimer (refreshTimer);
    stopTimer (lockDisplayTimer);
    presetSelector.removeChangeListener (this);
    settingsPanel.reset();
    setComponentEffect (nullptr);
    setLookAndFeel (nullptr);
    settingsMenu.setLookAndFeel (nullptr);
    linksMenu.setLookAndFeel (nullptr);
    juce::PopupMenu::dismissAllActiveMenus();
    // A dialog left open would hold the modal state for a window that is gone.
    closeOpenDialogs();
}

void QuilletPluginWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (quillet::colours::window));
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
        // The lock-display timer fires once and then stops.
        stopTimer (lockDisplayTimer);
    }
}

void QuilletPluginWindow::refresh()
{
    // The cached text differs when the locks were changed anywhere other than refreshLockDisplay.
    if (lockTextCache != processor.getLockedParameterText())
        refreshLockDisplay();

    // A knob being dragged is left alone by its own sync.
    syncControlsFromParameters();

    applyPendulumDimming();
    tapCountControl.refresh();
    tapPattern.refreshFromProcessor();

    repaintSyncedKnobs();

    // A state restore may have changed the page.
    if (const auto page = processor.controlPage.load(); page != currentPage)
        setControlPage (page);

    refreshLfoPages();
    refreshEchoPanel();

    notificationsButton.setToggleState (notificationWindow.isVisible(), juce::dontSendNotification);
}

void QuilletPluginWindow::repaintSyncedKnobs()
{
    for (auto& s : syncedKnobs)
    {
        if (s.sync == nullptr || s.knob == nullptr)
            continue;

        // The sync value is treated as on at 0.5 or more; the knob repaints only when that state
        // flips.
        if (const auto on = s.sync->getValue() >= 0.5f; on != s.lastState)
        {
            s.lastState = on;
            s.knob->repaint();
        }
    }
}

void QuilletPluginWindow::setControlPage (int page)
{
    // Pages 0..3 are CTRL and the three LFOs, so a stored 7 becomes 3. The echo knobs, labels and
    // orb show only on page 0.
    const auto p = juce::jlimit (0, 3, page);
    currentPage = p;
    // The value is stored back, so refresh's page comparison sees no change on its next tick.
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
    if (message == vornel::lockMessages::update)
    {
        syncLocksFromControls();
    }
    else if (message == vornel::lockMessages::lockAll || message == vornel::lockMessages::unlockAll)
    {
        const auto lock = message == vornel::lockMessages::lockAll;

        for (auto* knob : knobList)
            knob->setLocked (lock);

        for (auto* toggle : toggleList)
            toggle->setLocked (lock);

        // Locking all covers every parameter except the bypass, including those with no control in
        // this window.
        setAllParametersLocked (lock);
    }
}

bool QuilletPluginWindow::isParameterLocked (const juce::AudioProcessorParameter& parameter) const
{
    return ParameterEdits::isLocked (processor, parameter);
}

void QuilletPluginWindow::setParameterLocked (const juce::AudioProcessorParameter& parameter, bool lock)
{
    // Read, change one name, write back, so the other locks are kept.
    auto names = processor.getLockedParameterNames();
    ParameterEdits::setLockedIn (names, parameter, lock);
    processor.setLockedParameterNames (names);
}

void QuilletPluginWindow::writeLockText (const juce::StringArray& names)
{
    processor.setLockedParameterNames (names);
    // The names and their joined text are both stored, so the two stay in step.
    processor.setLockedParameterText (names.joinIntoString (VornelProcessor::lockSeparator));
}

void QuilletPluginWindow::syncLocksFromControls()
{
    // Parameters without a control here keep their places in the list; the re-added names move
    // to the end in control order.
    auto names = processor.getLockedParameterNames();
    auto update = [&names] (juce::AudioProcessorParameter* parameter, bool locked)
    {
        if (parameter != nullptr)
            ParameterEdits::setLockedIn (names, *parameter, locked);
    };

    for (auto* knob : knobList)
        update (knob->getParameter(), knob->isLocked());

    // The bypass takes no part in locking.
    for (auto* toggle : toggleList)
        if (toggle != &bypassButton)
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
                names.add (ParameterEdits::lockName (*parameter));

    writeLockText (names);
    refreshLockDisplay();
}

void QuilletPluginWindow::setTapPatternLocked (bool lock)
{
    TapPatternActions::setTapPatternLocked (processor, lock);
    // TapPatternActions changes the processor's names; the text is rebuilt from them so it
    // matches.
    writeLockText (processor.getLockedParameterNames());
    refreshLockDisplay();
}

bool QuilletPluginWindow::isTapCountLocked() const
{
    return isParameterLocked (*processor.echoTapCount);
}

bool QuilletPluginWindow::isTapPatternLocked() const
{
    return TapPatternActions::isTapPatternLocked (processor);
}

void QuilletPluginWindow::refreshLockDisplay()
{
    tapCountControl.setEnabled (! isTapCountLocked());
    patternLockButton.setToggleState (isTapPatternLocked(), juce::dontSendNotification);

    for (auto* knob : knobList)
        if (auto* parameter = knob->getParameter())
            knob->setLocked (isParameterLocked (*parameter));

    for (auto* toggle : toggleList)
        if (auto* parameter = toggle->getParameter(); parameter != nullptr && toggle != &bypassButton)
            toggle->setLocked (isParameterLocked (*parameter));

    for (auto& page : lfoPages)
        if (auto* parameter = page != nullptr ? page->getDestinationBox().getParameter() : nullptr)
            page->getDestinationBox().setLocked (isParameterLocked (*parameter));

    // Cached after the controls are updated, so refresh calls this again only on a later change.
    lockTextCache = processor.getLockedParameterText();
}

//==============================================================================
void QuilletPluginWindow::updateBrightnessContrast()
{
    brightnessContrast.setBrightnessContrast (processor.brightness, processor.contrast);
    // The effect is attached only while it is active, so neutral settings draw without it.
    setComponentEffect (brightnessContrast.isActive() ? &brightnessContrast : nullptr);
    repaint();
}
