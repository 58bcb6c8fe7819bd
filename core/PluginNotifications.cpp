/*
 * A background thread named for the product; its destructor waits up to one second for the thread
 * to stop.
 */
#include "PluginNotifications.h"

namespace vornel
{
PluginNotifications::PluginNotifications (const juce::String& name)
    : juce::Thread ("CorvanePN"), productName (name), paths (name, "Corvane")
{
}

PluginNotifications::~PluginNotifications()
{
    stopThread (1000);
}

void PluginNotifications::checkNotifications() {}
} // namespace vornel
