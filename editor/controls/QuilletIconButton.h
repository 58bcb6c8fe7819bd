#pragma once

#include "gui/controls/VornelButton.h"

/** A top-bar icon button: the framework's image button, given its pictures by setupIconButton.
    Message thread only. */
class QuilletIconButton : public vornel::VornelButton
{
public:
    QuilletIconButton() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuilletIconButton)
};
