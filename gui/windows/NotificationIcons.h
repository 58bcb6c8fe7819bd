#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vornel
{
/** The pictures a notification entry shows beside its text. */
enum class NotificationIcon
{
    download,
    face,
    newspaper
};

/** The icon a notification's kind text asks for: download or face when the kind holds their
    marker (letter case ignored), the newspaper otherwise (also for an empty kind).
    Any thread; allocates. */
NotificationIcon chooseNotificationIcon (const juce::String& kind);

/** The SVG text of an icon. Any thread; does not allocate. */
const char* getNotificationIconSvg (NotificationIcon icon);

/** A drawable of the icon, fitted centred into `area`, its black drawn in `colour`.
    Message thread; parses and allocates. */
std::unique_ptr<juce::Drawable> makeNotificationIconDrawable (NotificationIcon icon,
                                                               juce::Rectangle<float> area,
                                                               juce::Colour colour);
} // namespace vornel
