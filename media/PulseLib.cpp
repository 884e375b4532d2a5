/*
 * Looks up libpulse's functions at run time with dlopen and dlsym and stores them in one static
 * Lib table, built on the first call to lib(). When the library or any symbol is missing, lib()
 * returns nullptr, so callers test one pointer instead of each function.
 */
#include "media/PulseLib.h"

#include <dlfcn.h>

namespace Pulse {

namespace {

// Casts the found address to the member's function-pointer type; false when the symbol is absent.
template <typename F>
bool find(void* handle, const char* name, F& out)
{
    out = reinterpret_cast<F>(dlsym(handle, name));
    return out != nullptr;
}

const Lib* load()
{
    // RTLD_NOW resolves every symbol at load time; RTLD_LOCAL keeps them out of the global
    // namespace.
    void* h = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!h)
        return nullptr;
    static Lib l;
    // The && chain stops at the first missing symbol and leaves later members unset, so the table
    // is returned only when complete.
    const bool all = find(h, "pa_mainloop_new", l.mainloop_new) && find(h, "pa_mainloop_free", l.mainloop_free)
        && find(h, "pa_mainloop_get_api", l.mainloop_get_api) && find(h, "pa_mainloop_prepare", l.mainloop_prepare)
        && find(h, "pa_mainloop_poll", l.mainloop_poll) && find(h, "pa_mainloop_dispatch", l.mainloop_dispatch)
        && find(h, "pa_mainloop_wakeup", l.mainloop_wakeup) && find(h, "pa_context_new", l.context_new)
        && find(h, "pa_context_connect", l.context_connect) && find(h, "pa_context_get_state", l.context_get_state)
        && find(h, "pa_context_disconnect", l.context_disconnect) && find(h, "pa_context_unref", l.context_unref)
        && find(h, "pa_stream_new", l.stream_new) && find(h, "pa_stream_connect_playback", l.stream_connect_playback)
        && find(h, "pa_stream_get_state", l.stream_get_state) && find(h, "pa_stream_write", l.stream_write)
        && find(h, "pa_stream_drain", l.stream_drain) && find(h, "pa_stream_disconnect", l.stream_disconnect)
        && find(h, "pa_stream_unref", l.stream_unref) && find(h, "pa_operation_get_state", l.operation_get_state)
        && find(h, "pa_operation_cancel", l.operation_cancel) && find(h, "pa_operation_unref", l.operation_unref);
    // The library stays loaded: a context it made may outlive this call.
    return all ? &l : nullptr;
}

} // namespace

const Lib* lib()
{
    // load runs once and its result, nullptr included, is kept for every later call.
    static const Lib* const l = load();
    return l;
}

} // namespace Pulse
