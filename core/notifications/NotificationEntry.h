#pragma once

#include <juce_core/juce_core.h>

namespace vornel
{
/** One notification as the window shows it: four plain strings, copied by value.
    `kind` chooses the entry's icon; a `link` of "#" opens nothing.
*/
struct NotificationEntry
{
    juce::String title, text, link, kind;

    /** The link a click may open: an http or https address made only of printable
        ASCII without blanks, quotes, "$", "`" or "\\" stands as it is; anything else
        (empty, "#", file:, javascript:, custom schemes, text the system shell that
        starts the browser would expand) becomes "#". Any thread; allocates. */
    static juce::String makeSafeLink (const juce::String& link)
    {
        const auto trimmed = link.trim();
        const auto hasWebScheme = (trimmed.startsWithIgnoreCase ("https://") && trimmed.length() > 8)
                               || (trimmed.startsWithIgnoreCase ("http://") && trimmed.length() > 7);

        if (! hasWebScheme)
            return "#";

        for (auto c : trimmed)
            if (c <= 0x20 || c >= 0x7f || c == '"' || c == '`' || c == '$' || c == '\\')
                return "#";

        return trimmed;
    }
};

using NotificationList = std::vector<NotificationEntry>;
} // namespace vornel
