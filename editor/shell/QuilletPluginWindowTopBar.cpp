// The top bar: background, logo and name, the preset bar, the tool buttons and the bypass.
// Every child keeps the absolute design bounds given here; the window has no resized().

#include "editor/shell/QuilletPluginWindow.h"

#include "editor/shell/QuilletEditor.h"
#include "gui/controls/SetupIconButton.h"
#include "gui/look/IconImages.h"
#include "gui/look/VornelLookAndFeel.h"
#include "processor/QuilletProcessor.h"

#if QUILLET_HAS_RESOURCES
 #include "QuilletBinaryData.h"
#endif

namespace
{
// Shared by the logo, whose black is recoloured to it, and by the name label's text, so both draw
// in the same light grey.
constexpr juce::uint32 topBarTextColour = 0xffd2d2d2;

/** The dark boxes behind the preset bar and behind the tools; clicks pass through them. */
void setupTopBox (vornel::VornelTopBox& box, juce::Rectangle<int> bounds)
{
    box.setInterceptsMouseClicks (false, false);
    box.setBounds (bounds);
    box.fillColour = juce::Colour (0xff232323);
    box.outlineColour = juce::Colour (0xff0a0a0b);
    box.lowerOutlineColour = juce::Colour (0xb2333535);
    box.repaint();
}

// Without the resources this gives a null drawable, and buildTopBar then adds no logo at all
// rather than an empty component.
std::unique_ptr<juce::Drawable> makeLogo()
{
   #if QUILLET_HAS_RESOURCES
    return juce::Drawable::createFromImageData (QuilletBinary::logo_svg, (size_t) QuilletBinary::logo_svgSize);
   #else
    return {};
   #endif
}

/** The bypass pair: "DSPBypass" switches the effect on, so the on picture shows it running. */
IconImagePair decodeBypassImages()
{
   #if QUILLET_HAS_RESOURCES
    // Off comes first and becomes the normal image, on second as the toggled one; without the
    // resources both images are null and the button has no picture.
    return { juce::ImageFileFormat::loadFrom (QuilletBinary::icon_bypass_off_png, (size_t) QuilletBinary::icon_bypass_off_pngSize),
             juce::ImageFileFormat::loadFrom (QuilletBinary::icon_bypass_on_png, (size_t) QuilletBinary::icon_bypass_on_pngSize) };
   #else
    return {};
   #endif
}

// Sets the image scale and the title after the shared setup, so that every top-bar button gets the
// same scale of 2 and a title for screen readers.
void setupTopBarIcon (QuilletIconButton& button, IconType type, int x, int y, const juce::String& title,
                      juce::Button::Listener* listener)
{
    vornel::setupIconButton (button, (int) type, x, y, listener);
    button.setImageScale (2);
    button.setTitle (title);
}
} // namespace

void QuilletPluginWindow::buildTopBar()
{
    // A null background image in the processor leaves an empty image, so the full design area is
    // still covered by a component that lets clicks through.
    background.setImage (processor.backgroundImage != nullptr ? *processor.backgroundImage : juce::Image());
    background.setBounds (0, 0, QuilletEditor::designWidth, QuilletEditor::designHeight);
    background.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (background);

    // The logo is made and tested in one step; it is recoloured and then fitted, centred, into a
    // 35-pixel square at 5,5, in the space to the left of the name label.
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
    // The label starts at x 39, just right of the logo's square, and its 46-pixel height from y -1
    // centres the text on the bar.
    nameLabel.setBounds (39, -1, 150, 46);
    addAndMakeVisible (nameLabel);

    buildLinksButton();

    // The preset bar.
    setupTopBox (presetAreaBox, { 139, 9, 238, 29 });
    // Added before the buttons so that it lies behind them.
    addAndMakeVisible (presetAreaBox);

    addAndMakeVisible (previousButton);
    // Previous and next share column 141, at y 10 and y 24, stacked on the left edge of the preset
    // box.
    setupTopBarIcon (previousButton, IconType::previousPreset, 141, 10, "Prev Preset", this);
    previousButton.onClick = [this] { presetSelector.selectPrevious(); };

    addAndMakeVisible (nextButton);
    setupTopBarIcon (nextButton, IconType::nextPreset, 141, 24, "Next Preset", this);
    nextButton.onClick = [this] { presetSelector.selectNext(); };

    // The selector starts at the next button's right edge, and its own right edge then places the
    // save, delete and randomizer buttons at +1, +33 and +65, 32 pixels apart.
    presetSelector.setBounds (nextButton.getRight(), 10, 118, 25);
    presetSelector.addChangeListener (this);
    // A preset whose file is gone is reported by this window, which also forgets it and explains
    // why nothing was loaded.
    presetSelector.onPresetMissing = [this] (const juce::String& path) { reportMissingPreset (path); };
    presetSelector.setTitle ("Preset Box");
    presetSelector.setMenuLookAndFeel (processor.lookAndFeel.get());
    presetSelector.setPreset (processor.getCurrentPresetName(), true);
    addAndMakeVisible (presetSelector);

    const auto selectorRight = presetSelector.getRight();

    addAndMakeVisible (saveButton);
    setupTopBarIcon (saveButton, IconType::savePreset, selectorRight + 1, 10, "Save Preset", this);
    saveButton.onClick = [this] { savePresetAs(); };

    addAndMakeVisible (deleteButton);
    setupTopBarIcon (deleteButton, IconType::deletePreset, selectorRight + 33, 10, "Delete Preset", this);
    deleteButton.onClick = [this] { confirmDeletePreset(); };

    addAndMakeVisible (randomizerButton);
    setupTopBarIcon (randomizerButton, IconType::randomizer, selectorRight + 65, 10, "Randomizer", this);
    randomizerButton.onClick = [this] { randomizeUnlockedParameters(); };

    // The tools.
    setupTopBox (toolsAreaBox, { 379, 9, 92, 29 });
    addAndMakeVisible (toolsAreaBox);

    addAndMakeVisible (notificationsButton);
    setupTopBarIcon (notificationsButton, IconType::notifications, 384, 13, "Notifications", this);
    // Clicking toggles the bell's state, and each click also fills the notification window again.
    notificationsButton.setClickingTogglesState (true);
    notificationsButton.onClick = [this] { refreshNotificationWindow(); };

    const auto bell = notificationsButton.getPosition();
    // Badge and window follow the bell: with the bell at 384,13, the badge sits at 396,10 and the
    // window's anchor is 403,16.
    unreadBadge.setBounds (bell.x + 12, bell.y - 3, 10, 20);
    // The unseen count is read once here; refreshNotificationWindow sets the badge back to zero
    // when the list is shown.
    unreadBadge.setAmount (processor.notifications.unseen.load());
    addAndMakeVisible (unreadBadge);
    notificationWindow.setAnchor (bell.x + 19, bell.y + 3);

    addAndMakeVisible (optionsButton);
    setupTopBarIcon (optionsButton, IconType::options, 414, 13, "Options", this);
    optionsButton.setName ("moreButton");
    optionsButton.onClick = [this] { toggleSettingsPanel(); };

    // The bypass takes no part in parameter locking: its padlock is off and it stays locked.
    toggleList.add (&bypassButton);
    addAndMakeVisible (bypassButton);
    const auto bypassImages = decodeBypassImages();
    // The button follows the dspBypass parameter, with the decoded pair as normal and toggled
    // images, at 444,13.
    bypassButton.setupWithParameter (processor.dspBypass, bypassImages.normal, bypassImages.toggled, 444, 13);
    bypassButton.setImageScale (2);
    bypassButton.addListeners (this, nullptr);
    bypassButton.placeLockIndicator (false);
    bypassButton.setLocked (true);
    bypassButton.setTitle ("Bypass");

    // Done last, once every button is in place; the save and delete actions ask the user only
    // through the callbacks this installs.
    installNativeDialogs();
}
