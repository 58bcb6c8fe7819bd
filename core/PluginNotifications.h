#pragma once

#include <juce_core/juce_core.h>

#include "PluginPaths.h"

namespace vornel
{
/** One notification: four strings. */
struct NotificationEntry
{
    juce::String title, text, link, kind;
};

/** Background news and update notices. (Placeholder until the service lands.) */
class PluginNotifications : public juce::Thread
{
public:
    explicit PluginNotifications (const juce::String& productName);
    ~PluginNotifications() override;

    void checkNotifications();
    int getNumNotifications() const { return 0; }
    void run() override {}

private:
    juce::String productName;
    PluginPaths paths;
};
} // namespace vornel
