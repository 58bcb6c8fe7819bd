#pragma once

namespace quillet::echo::wide
{
    /** How a tap's sides weigh its read: without ping-pong, or fully ping-ponged. The wide tap
        kernels run only while the ping-pong ramp stands still, so it is 0 or 1 there; while it
        moves, the sample-by-sample road weighs the sides in between. */
    enum class Sides { direct, crossed };
}
