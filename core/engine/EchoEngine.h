#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "engine/DelayHistory.h"
#include "engine/EchoRampBank.h"
#include "engine/EchoWidth.h"
#include "engine/EngineParameters.h"
#include "engine/NumTaps.h"

namespace quillet::echo { struct FinishRun; struct EchoKernels; struct DelayPages; }

#include <cstdint>
#include <memory>

/** The multi-tap echo.

    Up to 64 taps read from the paged delay memory with Catmull-Rom interpolation: tap 1
    one echo time after the input, each further tap a quarter echo time later, swing on
    the odd taps. Levels are normalised to a constant loudness; ping-pong alternates the
    sounding taps between the sides; the tail feeds one pattern length back into the
    delay, and the pendulum follows every pass with its mirror image. A tone low-pass,
    ducking keyed by the dry input and the dry/wet mix finish the wet path. Every control
    is smoothed per sample inside the engine, so the result does not depend on how a block
    is split into calls.
*/
class EchoEngine
{
public:
    /** A read position: whole frames and a fraction, counted back from the write position. */
    struct ReadPosition
    {
        int whole = 1;
        float fraction = 0.0f;
    };

    struct Frame
    {
        float left = 0.0f, right = 0.0f;
    };

    /** What a sample's reads count back from: its write position and the frames readable there.
        The sample road reads at the engine's own; a run reads each of its samples at the sample's.
        Taken by reference: the compiler then hands the reads its two integers in registers of their
        own. A value comes packed into one register, loaded as one word that waits for the last
        sample's two separate stores of the engine's own. */
    struct ReadContext
    {
        int position = 0;
        int written = 0;
    };

    /** A linear ramp that steps exactly as juce::SmoothedValue<float, Linear> does (the same
        operations in the same order) and tells how many steps it has left; its state is plain,
        so that the block run's control kernels step it too. */
    struct Ramp : quillet::echo::RampState
    {
        /** The ramp length in steps; the ramp stops where it is headed. */
        void reset (int numSteps) noexcept
        {
            steps = numSteps;
            setCurrentAndTargetValue (target);
        }

        void setCurrentAndTargetValue (float newValue) noexcept
        {
            target = value = newValue;
            countdown = 0;
        }

        void setTargetValue (float newValue) noexcept
        {
            if (newValue == target)
                return;

            if (steps <= 0)
            {
                setCurrentAndTargetValue (newValue);
                return;
            }

            target = newValue;
            countdown = steps;
            step = (target - value) / (float) countdown;
        }

        float getNextValue() noexcept
        {
            if (! isSmoothing())
                return target;

            if (--countdown > 0)
                value += step;
            else
                value = target;

            return value;
        }

        bool isSmoothing() const noexcept { return countdown > 0; }
        float getCurrentValue() const noexcept { return value; }
        int getStepsLeft() const noexcept { return countdown; }
    };

    EchoEngine();
    ~EchoEngine();

    /** Preparing thread: sizes the ramps and the delay memory for the rate. Allocates. */
    void prepare (double sampleRate, const quillet::EngineParameters& snapshot);

    /** Audio thread: processes numSamples from startSample in place. No allocation, lock
        or system call during real-time playback; offline rendering may allocate delay pages. */
    void process (juce::AudioBuffer<float>& buffer, int startSample, int numSamples, const quillet::EngineParameters& snapshot);

    /** A stretch of a block and the controls it runs with. */
    struct SubBlock
    {
        int length = 0;
        quillet::EngineParameters snapshot;
        /** The caller knows the tap levels and the tap count are the previous sub-block's (no
            LFO moves them): the engine leaves the level ramps' aims alone without comparing. */
        bool levelsAsBefore = false;
    };

    /** Audio thread: consecutive sub-blocks from startSample, in place, each with its own
        snapshot: the samples of one process() call per sub-block. While the wet path is
        fully on (offline too, while the delay memory holds what the sub-blocks reach), the
        controls of all the sub-blocks are worked out first and then each tap runs over the
        stretch with its per-sample positions. Same rules as process(). */
    void processBlock (juce::AudioBuffer<float>& buffer, int startSample, const SubBlock* subBlocks, int count);

    /** The echo is gone at once: clear() plus every smoothed and cached value. Leaves the on/off fade alone.
        Preparing or audio thread, never during process(); no allocation. */
    void reset();

    /** Empties the delay line logically (no memory is touched) and the filter states. No allocation. */
    void clear();

    /** Zeroes the on/off fade (value, target, countdown) before a reset, so the wet path fades in afresh. */
    void resetOnOffRamp();

    /** On a transport stop: keeps the last wet output and fades it out over 5 ms, then clears the memory. */
    void holdLastWetAndClear();

    /** Audio thread, before every block: offline rendering may make delay pages on this thread. */
    void setNonRealtime (bool isNonRealtime) noexcept { nonRealtime = isNonRealtime; }

    /** Per-block peak of a tap, as its normalised level while it sounds. Audio thread. */
    float getTapMeter (int tap) const noexcept { return tapMeters[tap]; }
    void clearTapMeters() noexcept { std::fill (std::begin (tapMeters), std::end (tapMeters), 0.0f); }

    tamsel::DelayHistory<1>& getDelay() noexcept { return delay; }

    /** Seconds the echo can sound after the input stops. Any thread; reads the snapshot only. */
    static double getTailLengthSeconds (const quillet::EngineParameters& snapshot);

    /** Frames the settings can read back: what the delay memory must hold. */
    static double getReach (const quillet::EngineParameters& snapshot, double sampleRate);

    /** Tap i's distance in echo times. */
    static inline float tapOffset (int i, float swing) noexcept;

    /** Distance of the pendulum's mirror read for tap i, one pattern later. */
    static inline float tapDelay (int i, float timeFrames, float swing, float tapCount, float patternFrames) noexcept;
    /** The mirrored tap's distance in echo times, before the pattern: tapDelay is this times the time plus the pattern. */
    static inline float mirrorFactor (int i, float swing, float tapCount) noexcept;

    float getLevelNorm() const noexcept { return levelNorm; }
    double getSampleRate() const noexcept { return sampleRate; }

private:
    /** Read positions of every tap and its pendulum mirror for one echo time, swing and tap count. */
    struct TapLayout
    {
        ReadPosition taps[quillet::numTaps], mirrors[quillet::numTaps];
        float key[3] { -1.0f, 0.0f, 0.0f };
        uint64_t tapsValid = 0, mirrorsValid = 0;   // positions computed for the key so far
    };

    /** What the tap loop needs of one sample. */
    struct TapContext
    {
        float crossfade, tail, pendulum, pingPong, levelNorm;
        bool stereo, meterMid;
    };

    /** What stays fixed for one call of process(). */
    struct CallState
    {
        float* left;
        float* right;
        bool stereo, modulated, panChanged, levelRampsMoving;
        int usable, n, processed;
    };

    /** The control values of one sample, from the ramps. */
    struct SampleControls
    {
        float crossfade = 0.0f, tapCount = 0.0f, timeFrames = 1.0f, newFrames = 0.0f, mix = 0.0f, tail = 0.0f,
              swing = 0.0f, ducking = 0.0f, pingPong = 0.0f, pendulum = 0.0f, onOff = 0.0f, hold = 0.0f;
    };

    /** How the last call of process() ended: settled (with staged runs on), its processed taps
        and its controls. A block run or a reset leaves it unsettled. */
    struct CallEnd
    {
        bool settled = false;
        int processed = 0;
        SampleControls controls;
    };

    ReadPosition clampPosition (float distance) const noexcept;
    Frame readDelay (const ReadContext& at, ReadPosition position, bool stereo) const noexcept;
    void readDelayCrossfaded (const ReadContext& at, ReadPosition position, float amount, bool stereo, Frame& value) const noexcept;
    /** The feedback taps of one sample: one pattern back and, with the pendulum, two; each blended
        towards the new echo time while it crossfades. */
    void readFeedback (const ReadContext& at, float pattern, float newPattern, float crossfade, float pendulum, bool stereo,
                       Frame& once, Frame& twice) const noexcept;

    /** Brings the positions of the `needed` taps (and their mirrors when asked) up to date for
        the key; while the key moves every sample (a glide) only sounding taps cost anything. */
    void layoutTaps (TapLayout& target, float timeFrames, float swing, float tapCount, uint64_t needed, bool withMirrors) noexcept;

    /** Clamps the snapshot into ramp targets and fills the call's fixed values; `grouped` (a
        block run) aims the level ramps eight taps to a group; `levelsAsBefore`: the caller knows
        the levels and the tap count are those the last call aimed at. */
    void beginCall (const quillet::EngineParameters& snapshot, CallState& call, bool grouped = false, bool levelsAsBefore = false) noexcept;
    /** The level ramps aimed at the snapshot's levels (0 from the count up), eight taps to a group. */
    void aimLevelGroups (const quillet::EngineParameters& snapshot, int count) noexcept;

    /** The tone's coefficient for the tone of a sample, worked out again only when it moves. */
    void followTone (float tone) noexcept;

    /** Steps every ramp once for the sample and refreshes the level and pan caches when they
        move. Returns true once nothing moves any more, so later samples may skip this. */
    bool advanceControls (SampleControls& controls, CallState& call, const quillet::EngineParameters& snapshot, bool firstSample) noexcept;

    /** The echo time of one sample (a glide or a crossfade step); returns the crossfade's amount. */
    float stepTime (const CallState& call) noexcept;

    /** The echo time (glide or crossfade) and the control ramps of one sample; returns the tone. */
    float stepTimeAndRamps (SampleControls& controls, const CallState& call) noexcept;

    /** The level caches of `taps` from their ramps, with the sounding and non-zero sets;
        true when a cached level changed. */
    bool refreshLevels (uint64_t taps, uint64_t& sounding, uint64_t& nonZero) noexcept;
    /** updatePanTargets, aimed from the parity of the set bits below each tap at once. */
    void aimPanSides (const quillet::EngineParameters& snapshot, uint64_t bits, int& processed) noexcept;

    /** True once nothing moves: later samples of the call may skip the controls. */
    bool controlsSettled (const CallState& call) const noexcept;

    /** True when only the time crossfade moves: the run may go a stage at a time. */
    bool onlyCrossfadeMoves (const CallState& call) const noexcept;

    /** One sample on the sample-by-sample road. False when the on/off fade has ended and the
        engine has reset itself: the rest of the range stays untouched. */
    bool processSample (int pos, const SampleControls& controls, const CallState& call) noexcept;

    template <bool crossfade, bool mirror>
    Frame readTap (const ReadContext& at, int tap, const TapContext& context) const noexcept;

    template <bool crossfade, bool mirror>
    void sumTaps (const TapContext& context, float& wetL, float& wetR) noexcept;

    /** Processes a run of samples a stage at a time rather than a sample at a time, while
        every control stands still except perhaps the time crossfade: the same arithmetic
        per sample, in the same order. */
    void processStagedRun (const SampleControls& controls, const CallState& call, int startSample, int length, bool crossfading) noexcept;
    /** The writes of a stereo staged run with its feedback worked out for the whole run at
        once; false, having written nothing, when some read would take a frame of the run itself,
        of another page or not yet readable. */
    bool writeFedBackRun (ReadPosition once, ReadPosition twice, ReadPosition newOnce, ReadPosition newTwice,
                          const float* amountsTwice, float tail, float pendulum, const float* inL, const float* inR,
                          const int* written, int length, float* writeFrames) noexcept;
    /** The write position and the line's counts after a staged run. */
    void finishStagedRun (int firstPosition, int length, int frames, int silent) noexcept;
    /** Whether the next run may go a stage at a time; shortens it to end before a read the line reaches. */
    bool canRunStaged (const SampleControls& controls, const CallState& call, int& length, bool crossfading) noexcept;
    uint64_t runTaps = 0, runMirrors = 0, runNewTaps = 0, runNewMirrors = 0;   // the reads a staged run makes
    /** Asks for the cache lines of the write and the reads of a staged run of a few taps. */
    void prefetchRun (int firstPosition, int length) const noexcept;

public:
    /** Tests only: false keeps every sample on the one-sample-at-a-time road, and every
        sub-block of processBlock() in a call of its own. */
    void setStagedRuns (bool shouldUse) noexcept { stagedRuns = shouldUse; }

    /** Tests and benchmarks only, before prepare(): runs the kernels of `forced` rather than
        the widest this processor has; a width the processor lacks gives its widest. */
    void forceWidth (quillet::echo::Width forced) noexcept { widthLimit = forced; }

    /** The width prepare() chose: the processor's widest, or less if forced. */
    quillet::echo::Width getWidth() const noexcept { return kernelWidth; }

    /** The per-sample controls and buffers of a block run; the engine's own (EchoBlockRun.h). */
    struct BlockRun;

private:
    /** Whether the sub-block may join a block run: the wet path fully on and staying on,
        every ramp given its first value, and (offline) the delay memory holding its reach. */
    bool canJoinBlockRun (const quillet::EngineParameters& snapshot) const noexcept;
    /** Offline, a sub-block whose reach needs pages goes through process(), which makes them
        at once; a block run asks for capacity as real time does. */
    bool reachIsHeld (const quillet::EngineParameters& snapshot) const noexcept;
    /** Sub-blocks that may all join a block run, in stretches of at most BlockRun::capacity samples. */
    void processBlockRun (juce::AudioBuffer<float>& buffer, int startSample, const SubBlock* subBlocks, int count) noexcept;
    /** What a window of eight samples of a block run holds: the groups of eight taps whose
        levels and sides it has from its first sample, and the taps that moved in it. */
    struct BlockWindow
    {
        int levelGroups = 0, sideGroups = 0;
        uint64_t moved = 0;
    };

    /** The controls of a whole block run, eight samples at a time, into its arrays and the
        varying taps' rows; sub and done: where in the sub-blocks it stands. */
    void controlBlockRun (const SubBlock* subBlocks, int& sub, int& done, CallState& call) noexcept;
    /** The echo time of `count` samples from `from` into the run's arrays, a crossfade or a
        change pending (stepTime); returns whether some sample crossfades. */
    bool stepBlockRunTime (const CallState& call, int from, int count) noexcept;
    /** The taps' levels and sides of `count` samples from `from` (within the window that
        starts at `window`), with the sounding taps and the pan aims they bring. */
    void stepLevelsAndSides (const quillet::EngineParameters& snapshot, CallState& call, int window, int from, int count,
                             bool first, BlockWindow& w) noexcept;
    /** The varying taps' rows of a window of `count` samples from `window`. */
    void keepBlockWindow (int window, int count, const BlockWindow& w) noexcept;
    /** The tone's coefficient of every sample of the run from its tone. */
    void workOutToneCoefficients (float startTone) noexcept;
    /** A staged or block run's tone, ducking, mix and output from the engine's states, which it
        moves on: the finish kernel where the table has one, the samples it leaves a sample at a time. */
    void finishOutput (quillet::echo::FinishRun& finish) noexcept;
    /** The loudness normalisation of every sample of a block run, from its levels. */
    void normaliseBlockRun() noexcept;
    /** The inputs of a block run, their peaks and the frames readable at each of its samples. */
    void readBlockRunInputs (const CallState& call, int start) noexcept;
    /** The feedback and writes of a block run, one sample at a time as the line grows, or with
        the fused kernels at once where no read takes a frame of the run itself. */
    void writeBlockRun (const CallState& call) noexcept;
    /** The feedback of every sample of a block run into `fed` (left and right of each), with the
        fused kernels: false, for the run to go a sample at a time, when some read takes a frame
        of the run itself, a frame not yet readable, or controls that move. */
    bool feedBlockRunFused (float* fed) noexcept;
    /** The feedback of sample j of a block run into `fed`, read as the sample-by-sample road reads it. */
    void feedSample (int j, float* fed) noexcept;
    /** Each tap that can sound over the run, in tap order, with the stereo kernels (a mono run too). */
    void sumBlockRunTaps() noexcept;
    /** One sample of one tap on a block run, as the sample-by-sample road reads and weighs it. */
    void blockRunTapSample (int tap, int j, float level, float side, float& meter) noexcept;
    /** What the feedback and taps of a block run share on the fused road: which controls stand
        still, the range of the echo time, the readable frames. */
    void planWideBlockRun() noexcept;
    /** One tap over a stereo block run with the fused kernel, when the plan allows it and all
        its reads lie in one page of readable memory for the whole run (or none of them is
        readable yet); false, having added nothing, otherwise. */
    bool runBlockTapFused (int tap, float& meter) noexcept;
    /** The delay memory as the kernels read it. */
    quillet::echo::DelayPages delayPages() const noexcept;
    /** Samples of one tap taken as the sample-by-sample road reads them. */
    void blockRunTapSamples (int tap, int from, int count, float& meter) noexcept;
    // The width prepare() chose, and what it means for each road.
    quillet::echo::Width widthLimit = quillet::echo::Width::avx512;
    quillet::echo::Width kernelWidth = quillet::echo::Width::sse2;
    const quillet::echo::EchoKernels* kernels = nullptr;   // the chosen width's table
    /** Tone, ducking, mix and output of a block run. */
    void finishBlockRun (const CallState& call, int start) noexcept;

    std::unique_ptr<BlockRun> blockRun;   // made by prepare()

    bool stagedRuns = true;
    CallEnd lastCall;
    void updatePanTargets (const quillet::EngineParameters& snapshot, uint64_t bits, int& processed) noexcept;

    Ramp onOffRamp;
    bool onOffReady = false;

    tamsel::DelayHistory<1> delay;
    bool nonRealtime = false;

    EchoRampBank tapLevelRamps;
    EchoRampBank panSideRamps;
    Ramp toneRamp, mixRamp, tailRamp, pingPongRamp, pendulumRamp, tapCountRamp, swingRamp, duckingRamp;
    Ramp timeCrossfade;
    Ramp holdFade;
    float heldWet[2] {};
    float lastWet[2] {};

    float duckEnvelope = 0.0f, duckAttack = 1.0f, duckRelease = 1.0f;
    float toneState[2] {};
    float toneCoefficient = 1.0f, lastTone = -1.0f;

    float tapMeters[quillet::numTaps] {};
    alignas (32) float levelCache[quillet::numTaps] {};
    float levelNorm = 1.0f;
    int normTapCount = -1;
    uint64_t activeTaps = 0;
    uint64_t soundingTaps = 0;   // processed taps whose cached level is above 1e-5
    uint64_t nonZeroLevels = 0;  // processed taps whose cached level is not 0
    bool normDeferred = false;   // a block run's controls: levelNorm is worked out after them
    uint64_t movingLevels = 0, movingPans = 0;   // level and pan ramps counting down
    bool panFlipCopy[quillet::numTaps] {};
    bool panRampsMoving = false;
    // The level inputs the level ramps were last aimed at: unchanged inputs set nothing.
    float appliedLevels[quillet::numTaps] {};
    int appliedTapCount = -1;

    // The caches: positions for the echo time being read, and for the one being faded to.
    TapLayout layout, crossfadeLayout;
    int ringLength = 0;

    double sampleRate = 44100.0;
    double currentTime = 1.0, targetTime = 1.0, crossfadeTime = 1.0;
    double glideCoefficient = 0.0;
    double glideLimit = 4.0 / 44100.0;   // the most a glide moves the time in a sample: 4 frames
    float lastTimeModulationBase = 0.0f;
    bool timeChangePending = false;

    int writePosition = 0;
    int writtenFrames = 0;
    int silentFrames = 0;
    bool rampsReady = false;

    JUCE_DECLARE_NON_COPYABLE (EchoEngine)
};

// Tap distances, inline for the roads that lay taps out every sample while the time glides.
inline float EchoEngine::tapOffset (int i, float swing) noexcept
{
    return ((float) i + ((i & 1) != 0 ? swing * 0.5f : 0.0f)) * 0.25f + 1.0f;
}

inline float EchoEngine::mirrorFactor (int i, float swing, float tapCount) noexcept
{
    const auto m = juce::jmax (tapCount - 1.0f - (float) i, 0.0f);
    // fmod (m, 2) for m >= 0, exactly: halving, truncation and the difference round nothing.
    const auto k = m - 2.0f * std::trunc (m * 0.5f);
    const auto swingPart = swing != 0.0f ? juce::jmin (2.0f - k, k) * 0.5f * swing : 0.0f;
    return (m + swingPart) * 0.25f + 1.0f;
}

inline float EchoEngine::tapDelay (int i, float timeFrames, float swing, float tapCount, float patternFrames) noexcept
{
    return mirrorFactor (i, swing, tapCount) * timeFrames + patternFrames;
}
