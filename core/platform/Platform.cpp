/*
 * Small operating-system queries: the documents folder, a symbolic-link test that rejects an empty
 * path, and the page size from sysconf.
 */
#include "platform/Platform.h"

#include <unistd.h>

namespace vornel::platform
{
juce::File getPublicDocumentsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

bool isFolderLink (const juce::File& folder)
{
    return folder.getFullPathName().isNotEmpty() && folder.isSymbolicLink();
}

int getSystemPageSize()
{
    const auto size = ::sysconf (_SC_PAGESIZE);
    // sysconf returns -1 on failure, so 4096 is used then.
    return size > 0 ? (int) size : 4096;
}
} // namespace vornel::platform
