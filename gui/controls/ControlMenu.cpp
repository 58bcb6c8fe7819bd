#include "gui/controls/ControlMenu.h"

namespace vornel
{
namespace
{
    ControlMenuShower& testShower()
    {
        static ControlMenuShower shower;
        return shower;
    }
}

void showControlMenu (juce::Component& target, juce::PopupMenu& menu, MenuResultHandler onResult)
{
    if (auto& shower = testShower())
    {
        shower (target, menu, std::move (onResult));
        return;
    }

    // A control without a window has no screen to open a menu on; asking for the mouse
    // position there would reach a windowing system that may not exist.
    if (target.getPeer() == nullptr || ! target.isShowing())
        return;

    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (&target)
                             .withMousePosition()
                             .withStandardItemHeight (24);

    menu.showMenuAsync (options, std::move (onResult));
}

void setControlMenuShowerForTesting (ControlMenuShower shower)
{
    testShower() = std::move (shower);
}
} // namespace vornel

namespace vornel
{
juce::ModifierKeys withSwappedMouseButtons (juce::ModifierKeys mods) noexcept
{
    const auto keys = mods.getRawFlags() & ~juce::ModifierKeys::allMouseButtonModifiers;
    return juce::ModifierKeys (keys | (mods.isRightButtonDown() ? juce::ModifierKeys::leftButtonModifier
                                                                : juce::ModifierKeys::rightButtonModifier));
}
} // namespace vornel
