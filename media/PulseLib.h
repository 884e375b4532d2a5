#pragma once
// The few libpulse calls the audio thread makes, looked up at run time: the
// program runs (silently) on machines without libpulse, and builds without
// its headers. Declarations follow libpulse's public API (pulse/*.h).
#include <cstddef>
#include <cstdint>

namespace Pulse {

struct Mainloop;
struct MainloopApi;
struct Context;
struct Stream;
struct Operation;

struct SampleSpec {
    int format;   // pa_sample_format_t
    uint32_t rate;
    uint8_t channels;
};

struct BufferAttr {
    uint32_t maxlength, tlength, prebuf, minreq, fragsize;
};

enum : int { SampleFloat32LE = 5 };
enum ContextState : int { CtxUnconnected, CtxConnecting, CtxAuthorizing, CtxSettingName, CtxReady, CtxFailed, CtxTerminated };
enum StreamState : int { StreamUnconnected, StreamCreating, StreamReady, StreamFailed, StreamTerminated };
enum : int { ContextNoAutospawn = 1 };
enum : int { StreamAdjustLatency = 0x2000 };
enum : int { OperationRunning = 0 };
enum : int { SeekRelative = 0 };

struct Lib {
    Mainloop* (*mainloop_new)();
    void (*mainloop_free)(Mainloop*);
    MainloopApi* (*mainloop_get_api)(Mainloop*);
    int (*mainloop_prepare)(Mainloop*, int timeoutUs);
    int (*mainloop_poll)(Mainloop*);
    int (*mainloop_dispatch)(Mainloop*);
    void (*mainloop_wakeup)(Mainloop*);
    Context* (*context_new)(MainloopApi*, const char* name);
    int (*context_connect)(Context*, const char* server, int flags, const void* spawnApi);
    int (*context_get_state)(const Context*);
    void (*context_disconnect)(Context*);
    void (*context_unref)(Context*);
    Stream* (*stream_new)(Context*, const char* name, const SampleSpec*, const void* channelMap);
    int (*stream_connect_playback)(Stream*, const char* dev, const BufferAttr*, int flags, const void* volume,
                                   Stream* syncStream);
    int (*stream_get_state)(const Stream*);
    int (*stream_write)(Stream*, const void* data, size_t bytes, void (*freeCb)(void*), int64_t offset, int seek);
    Operation* (*stream_drain)(Stream*, void (*cb)(Stream*, int, void*), void* userdata);
    int (*stream_disconnect)(Stream*);
    void (*stream_unref)(Stream*);
    int (*operation_get_state)(const Operation*);
    void (*operation_cancel)(Operation*);
    void (*operation_unref)(Operation*);
};

// libpulse's functions, or nullptr when the library or one of them is missing.
// Loaded once, never unloaded.
const Lib* lib();

} // namespace Pulse
