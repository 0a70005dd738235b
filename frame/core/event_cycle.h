#pragma once
// The one event cycle every platform frame runs its program with. On the
// one thread that handles the window's events: the activation once the
// window is shown, then Timer1's ticks on the Pacer (never two at once,
// missed ones never made up), a frame handed over whenever one is due, the
// pointer hidden once the mouse rests, and the stats line. A fatal error in
// either handler ends the program with its message. Platform-free: the
// platform gives it a FrameHost. Where the ticks can only run at times the
// platform chooses (a page's animation frames), RunDueTicks is the cycle's
// other mode, on the same handlers and the same Pacer.

#include <string>

#include "engine/engine.h"
#include "frame/core/pacing.h"
#include "frame/core/presentation.h"
#include "frame/core/run_stats.h"

namespace arms {

// Timer1's period.
constexpr Nanoseconds TickPeriod = NanosecondsPerSecond / TicksPerSecond;
// The pointer goes once the mouse has rested this long.
constexpr Nanoseconds PointerRestTime = 3 * NanosecondsPerSecond;

// The effect's two handlers on a program's canvas: the activation once, then
// tick after tick. A fatal error in either ends the program and keeps its
// message; no handler runs after it.
class EffectHandlers {
public:
    EffectHandlers(const Effect& effect, Canvas& canvas) : effect_(effect), canvas_(&canvas) {}

    // InitialiseScene on the canvas's surface; false when a fatal error ended the program.
    bool activate();
    // One ArmTick; false when a fatal error ended the program, now or before.
    bool tick();

    // "NAME: what went wrong" once a fatal error has ended the program, else empty.
    const std::string& fatalMessage() const { return fatalMessage_; }
    const Effect& effect() const { return effect_; }
    const SceneState& scene() const { return scene_; }
    long long ticks() const { return ticks_; }

private:
    void fail(const FatalError& error);

    const Effect& effect_;
    Canvas* canvas_;
    SceneState scene_;
    long long ticks_ = 0;
    std::string fatalMessage_;
};

// The ticks due by now where they run at the platform's own times: every
// deadline passed (Pacer::takeDue), at most atMost, none once clock() has
// reached stopAt. Returns the ticks run; fewer when a fatal error ended the
// program.
long RunDueTicks(EffectHandlers& handlers, Pacer& ticks, Nanoseconds now, long atMost, Nanoseconds stopAt,
                 Nanoseconds (*clock)());

// What a platform frame gives the event cycle. Every call comes on the
// cycle's thread, the one that handles the window's events.
class FrameHost {
public:
    virtual ~FrameHost() = default;

    // The display's refresh rate, in frames a second.
    virtual int refreshRate() = 0;
    // Sleeps until the monotonic clock reaches deadline; false when a signal cut it short.
    virtual bool sleepUntil(Nanoseconds deadline) = 0;
    // Whether a signal asked the program to end.
    virtual bool endRequested() { return false; }
    // How long apart the looks at the window's events are; 0 for a look before every sleep.
    virtual Nanoseconds eventPeriod() const { return 0; }
    // Handles the events that have arrived, a batch at most; false once the program is to end.
    virtual bool handleEvents() = 0;
    // After every tick, for what the platform does then; now is when it finished.
    virtual void ticked(Nanoseconds now) { (void)now; }
    // Hides the resting pointer; false when it is not the program's to hide now.
    virtual bool hidePointer() = 0;
    // Shows the pointer again: the mouse moved.
    virtual void showPointer() = 0;
    // Shows the user a fatal error's message, which is already on stderr.
    virtual void showFatal(const std::string& message) = 0;
};

class EventCycle {
public:
    // The window is shown; the presentation draws on it at its size.
    EventCycle(const Effect& effect, Presentation& presentation, FrameHost& host);

    // Runs until the program ends; returns its exit status: 0 when its end
    // was asked for, 1 after a fatal error.
    int run();

    // The mouse moved over the window (from the host's event handling).
    void pointerMoved(Nanoseconds now);

    // The scene reads the surface's size anew, as at the activation, its
    // phase and the picture kept (a lent window its host resized). False
    // when a fatal error ended the program: the host's look then ends.
    bool reactivate() { return handlers_.activate(); }

private:
    int fatal();
    void restPointer(Nanoseconds now);

    EffectHandlers handlers_;
    Presentation& presentation_;
    FrameHost& host_;
    RunStats stats_;
    bool statsWanted_;
    Nanoseconds pointerMovedAt_;
    bool pointerShown_ = true;
};

} // namespace arms
