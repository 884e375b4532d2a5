#pragma once
// A whole play on the real slot screen, by the handlers its controls and its
// timer call: the start, some ticks of the spin, the stop, and the
// countdown's ticks up to the landing.
#include "app/Module1.h"
#include "roulette/Play.h"
#include "roulette/SlotForm.h"

#include <functional>

// The handler calls of a play, in their order.
enum class PlayStep { Start, SpinTick, Stop, CountdownTick };

// Started and stopped by すたーと and すとっぷ, or by clicks on the large picture.
enum class PlayInput { Buttons, BigPicture };

// Makes one handler call of a play; a test may time it or check around it.
using PlayStepCall = std::function<void(PlayStep, const std::function<void()>& handler)>;

// The countdown's ticks, until the play lands (at most its number of steps).
inline void tickToLanding(SlotForm& slot, const PlayStepCall& call = {})
{
    for (int i = 0; i < Module1::CountdownSteps && slot.play().PlayState == CountingDown; ++i) {
        if (call)
            call(PlayStep::CountdownTick, [&] { slot.Timer1_Timer(); });
        else
            slot.Timer1_Timer();
    }
}

inline void playToEnd(SlotForm& slot, int spinTicks, PlayInput input = PlayInput::Buttons, const PlayStepCall& call = {})
{
    const auto step = [&](PlayStep what, const std::function<void()>& handler) { call ? call(what, handler) : handler(); };
    const bool buttons = input == PlayInput::Buttons;
    step(PlayStep::Start, [&] { buttons ? slot.Command1_Click() : slot.Image1_Click(); });
    for (int i = 0; i < spinTicks; ++i)
        step(PlayStep::SpinTick, [&] { slot.Timer1_Timer(); });
    step(PlayStep::Stop, [&] { buttons ? slot.Command2_Click() : slot.Image1_Click(); });
    tickToLanding(slot, call);
}
