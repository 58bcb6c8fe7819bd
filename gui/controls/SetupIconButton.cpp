/*
 * Decodes the icon type's normal and toggled pictures and passes them to the button's
 * parameter-free setup.
 */
#include "gui/controls/SetupIconButton.h"

#include "gui/look/IconImages.h"

namespace vornel
{
void setupIconButton (VornelButton& button, int iconType, int x, int y, juce::Button::Listener* listener)
{
    const auto images = decodeIconImages (iconType);
    button.setupWithoutParameter (images.normal, images.toggled, x, y, listener);
}
} // namespace vornel
