#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The menu behind the logo: the maker's web site and social pages. */
namespace quillet::linksmenu
{
/** The maker's web address, the text of the first item. */
extern const char* const siteText;

/** The addresses the items open, in item order (separator skipped). */
juce::StringArray getAddresses();

/** Builds the menu: the web site with the logo, a separator and the five social pages, each
    with its icon drawn from its own art in the menus' dark grey. Each item's own action opens
    its address through the one safe launcher. Message thread; allocates. */
juce::PopupMenu build();
} // namespace quillet::linksmenu
