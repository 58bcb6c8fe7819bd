/*
 * Checks that a newly constructed processor exposes exactly 155 parameters.
 */
#include <gtest/gtest.h>

#include "core/QuilletProcessor.h"

TEST (Smoke, processorHas155Parameters)
{
    QuilletProcessor p;
    EXPECT_EQ (p.getParameters().size(), 155);
}
