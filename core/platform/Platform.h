#pragma once

#include <juce_core/juce_core.h>

/** The few operating-system services the plug-in asks for directly, outside JUCE. */
namespace vornel::platform
{
/** The machine's shared documents folder; on Linux the user's documents folder. */
juce::File getPublicDocumentsFolder();

/** True when the folder is a link (a junction or symbolic link) to another place. */
bool isFolderLink (const juce::File& folder);

/** The system's memory page size in bytes. */
int getSystemPageSize();
} // namespace vornel::platform
