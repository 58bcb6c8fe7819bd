#pragma once

#include "platform/ExternalLauncher.h"

#include <juce_core/juce_core.h>

namespace vornel
{
/** One notification as the window shows it: four plain strings, copied by value.
    `kind` chooses the entry's icon; a `link` of "#" opens nothing.
*/
struct NotificationEntry
{
    juce::String title, text, link, kind;

    /** The link a click may open: a trimmed address that the launcher would open stands as
        it is; anything else (empty, "#", file:, javascript:, custom schemes, text with blanks,
        quotes, "$", "`" or other characters no plain address holds) becomes "#".
        Any thread; allocates. */
    static juce::String makeSafeLink (const juce::String& link)
    {
        const auto trimmed = link.trim();
        return ExternalLauncher::isSafeWebLink (trimmed) ? trimmed : juce::String ("#");
    }
};

using NotificationEntryList = std::vector<NotificationEntry>;
} // namespace vornel
