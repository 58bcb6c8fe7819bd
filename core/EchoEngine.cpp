/*
 * Prepare, reset and the stop hold all end in clear, which zeroes the tap meters; process leaves
 * the buffer untouched and the tail is zero.
 */
#include "EchoEngine.h"

void EchoEngine::prepare (double, const quillet::EngineParameters&) { reset(); }
void EchoEngine::process (juce::AudioBuffer<float>&, int, int, const quillet::EngineParameters&) {}
void EchoEngine::reset() { clear(); }
void EchoEngine::clear() { clearTapMeters(); }
void EchoEngine::resetOnOffRamp() {}
void EchoEngine::holdLastWetAndClear() { clear(); }
double EchoEngine::getTailLengthSeconds (const quillet::EngineParameters&) { return 0.0; }
