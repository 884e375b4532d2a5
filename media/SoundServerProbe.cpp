/*
 * Probes for a PulseAudio server: a throwaway context on a private main loop, turned by hand until
 * the context settles or the deadline passes. A missing library, loop or context, or a failed
 * connect, answers false.
 */
#include "media/SoundServerProbe.h"

#include "media/PulseLib.h"

#include <QDeadlineTimer>

namespace Audio {

bool ServerAnswers(int deadlineMs)
{
    const Pulse::Lib* pa = Pulse::lib();
    if (!pa)
        return false;
    bool answers = false;
    Pulse::Mainloop* loop = pa->mainloop_new();
    Pulse::Context* context = loop ? pa->context_new(pa->mainloop_get_api(loop), "probe") : nullptr;
    if (context && pa->context_connect(context, nullptr, Pulse::ContextNoAutospawn, nullptr) >= 0) {
        const QDeadlineTimer deadline(deadlineMs);
        while (!deadline.hasExpired()) {
            const int state = pa->context_get_state(context);
            if (state == Pulse::CtxReady || state == Pulse::CtxFailed || state == Pulse::CtxTerminated) {
                answers = state == Pulse::CtxReady;
                break;
            }
            // Each round waits only a bounded time, so the deadline is checked again; a loop error
            // ends the probe as not answering.
            if (pa->mainloop_prepare(loop, 20'000) < 0 || pa->mainloop_poll(loop) < 0 || pa->mainloop_dispatch(loop) < 0)
                break;
        }
        pa->context_disconnect(context);
    }
    if (context)
        pa->context_unref(context);
    if (loop)
        pa->mainloop_free(loop);
    return answers;
}

} // namespace Audio
