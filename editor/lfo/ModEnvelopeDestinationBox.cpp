/*
 * A combo box that sets a mod envelope's destination from a choice parameter. It lists the end
 * point ahead of the taps and leaves taps beyond the processor's current tap count out of its
 * upward-opening popup, where the taps sit in a submenu. setupWithParameter fills the items,
 * selects the parameter's current choice and installs onChange, which writes each new selection
 * through ParameterEdits with a gesture.
 */
#include "editor/lfo/ModEnvelopeDestinationBox.h"

#include "editor/controls/ParameterEdits.h"
#include "gui/look/ControlBox.h"
#include "gui/look/Typefaces.h"
#include "params/VornelParameterChoice.h"
#include "processor/QuilletProcessor.h"

namespace
{
    const juce::Colour white { 0xffffffff };
}

ModEnvelopeDestinationBox::ModEnvelopeDestinationBox (QuilletProcessor* p) : processor (p) {}

ModEnvelopeDestinationBox::~ModEnvelopeDestinationBox() = default;

void ModEnvelopeDestinationBox::setupWithParameter (vornel::VornelParameterChoice* destination)
{
    setParameter (destination);
    clearArrowImages();

    if (destination != nullptr)
    {
        const auto& names = destination->getChoices();
        // Item ids are the choice index plus one, because a ComboBox reserves id 0 for no
        // selection.
        const auto add = [&] (int id) { addItemWithImage (names[id - 1], id); };

        for (int id = 1; id < firstTapId; ++id)
            add (id);

        // The end point is added after the non-tap items and before the taps, so it appears ahead
        // of them while its id still matches its choice index.
        add (endPointId);

        for (int id = firstTapId; id <= lastTapId; ++id)
            add (id);

        // The normalised value is converted to a choice index, rounded, and shifted by one to give
        // the id. dontSendNotification keeps setup from writing the parameter back.
        setSelectedId (juce::roundToInt (destination->convertFrom0to1 (destination->getValue())) + 1, juce::dontSendNotification);
    }

    setColour (juce::ComboBox::textColourId, white.withAlpha (0.88f));
    setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00000000));
    setColour (juce::ComboBox::outlineColourId, juce::Colour (0x00000000));
    // Background, outline and arrow are made transparent, because paint draws its own box and
    // arrow.
    setColour (juce::ComboBox::arrowColourId, juce::Colour (0x00000000));

    onChange = [this] { writeSelection(); };
}

void ModEnvelopeDestinationBox::writeSelection()
{
    if (auto* p = getParameter())
        ParameterEdits::writeWithGesture (*p, getNormalisedValue());
}

//==============================================================================
void ModEnvelopeDestinationBox::updateItemEnabling()
{
    // Without a processor, quillet::numTaps taps count. The count is cached, so items are
    // re-enabled only when it changes.
    const auto n = processor != nullptr ? processor->getTapCount() : quillet::numTaps;

    if (n == enabledTapCount)
        return;

    enabledTapCount = n;

    for (int i = 0; i < getNumItems(); ++i)
        setItemEnabled (getItemId (i), isChoosable (getItemId (i)));
}

bool ModEnvelopeDestinationBox::isChoosable (int itemId) const
{
    const auto n = processor != nullptr ? processor->getTapCount() : quillet::numTaps;
    // The end point is always choosable. Other ids from 1 up to firstTapId + n - 1 are too, which
    // covers the non-tap items and the first n taps.
    return itemId == endPointId || (itemId >= 1 && itemId < firstTapId + n);
}

juce::PopupMenu ModEnvelopeDestinationBox::buildMenu()
{
    // Enabling is brought up to date first, so a tap count that changed since the last opening
    // shows in the menu.
    updateItemEnabling();

    juce::PopupMenu result, taps;
    const auto selected = getSelectedId();

    for (int i = 0; i < getNumItems(); ++i)
    {
        const auto id = getItemId (i);

        // Disabled items are left out of the menu rather than shown greyed.
        if (! isItemEnabled (id))
            continue;

        // Taps go into the submenu and every other item into the top level, each in item order.
        auto& target = (id >= firstTapId && id <= lastTapId) ? taps : result;
        target.addItem (id, getItemText (i), true, id == selected);
    }

    result.addSubMenu ("Individual Taps", taps, true);
    return result;
}

void ModEnvelopeDestinationBox::handleDestinationChoice (int itemId)
{
    hidePopup();

    // isChoosable also turns away an id that is no longer choosable. The sync notification runs
    // onChange, and so writes the parameter, before this returns.
    if (isChoosable (itemId))
        setSelectedId (itemId, juce::sendNotificationSync);
}

void ModEnvelopeDestinationBox::showPopup()
{
    auto* top = getTopLevelComponent();
    const auto selected = getSelectedId();
    // The width is taken in the top-level component's coordinates, so the menu stays at least as
    // wide as the box when it is scaled.
    const auto minimumWidth = top != nullptr ? top->getLocalArea (this, getLocalBounds()).getWidth() : getWidth();

    auto options = juce::PopupMenu::Options()
                       .withTargetScreenArea (getScreenBounds())
                       .withParentComponent (top)
                       .withMinimumWidth (minimumWidth)
                       .withMaximumNumColumns (1)
                       .withStandardItemHeight (22)
                       .withInitiallySelectedItem (selected)
                       .withPreferredPopupDirection (juce::PopupMenu::Options::PopupDirection::upwards);

    // A selected tap sits inside the submenu, so it is named as the item that must be visible.
    if (selected >= firstTapId && selected <= lastTapId)
        options = options.withItemThatMustBeVisible (selected);

    auto destinations = buildMenu();
    destinations.setLookAndFeel (&getLookAndFeel());

    // The SafePointer makes the async callback do nothing if the box was deleted while the menu
    // was open.
    destinations.showMenuAsync (options, [safe = juce::Component::SafePointer<ModEnvelopeDestinationBox> (this)] (int result)
    {
        if (safe != nullptr)
            safe->handleDestinationChoice (result);
    });
}

//==============================================================================
void ModEnvelopeDestinationBox::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    tamsel::paintControlBox (g, { w, h }, isMouseOverOrDragging (true));

    juce::Path arrow;
    // A small downward triangle, 5 pixels wide and 3.5 tall, centred 7 pixels from the right edge.
    arrow.addTriangle (w - 9.5f, h / 2.0f - 1.5f, w - 4.5f, h / 2.0f - 1.5f, w - 7.0f, h / 2.0f + 2.0f);
    g.setColour (white.withAlpha (0.48f));
    g.fillPath (arrow);
}

void ModEnvelopeDestinationBox::resized()
{
    for (auto* child : getChildren())
    {
        // Any label child is stretched across the box, one pixel in from each side, with no
        // border, centred text and the control font.
        if (auto* text = dynamic_cast<juce::Label*> (child))
        {
            text->setBounds (1, 0, juce::jmax (getWidth() - 2, 0), getHeight());
            text->setBorderSize (juce::BorderSize<int> (0));
            text->setFont (makeControlFont (getLookAndFeel()));
            text->setJustificationType (juce::Justification::centred);
        }
    }
}
