#include "platform/sound/browser/web_audio_output.h"

#include <emscripten.h>

// The JavaScript below is stringified onto one line by the preprocessor:
// every statement ends with a semicolon, and strings use double quotes.

namespace {
// A context that starts late is taken when it starts: until then the song
// stands at its start. One the browser keeps suspended this long (no user
// activation, no device) never will: the music then runs silently on the
// page's clock, and the page says so. Firefox may take nearly 2 s.
constexpr int kContextStartTimeoutMs = 8000;
}  // namespace

EM_JS(int, rozeva_web_audio_start, (int sampleRate, int blockFrames, int startTimeoutMs), {
  if (typeof window === "undefined") return 0;
  const AudioContextClass = window.AudioContext || window.webkitAudioContext;
  if (!AudioContextClass) return 0;
  const audio = Module.rozevaAudio || (Module.rozevaAudio = {context : null, node : null, starts : 0});
  /* Firefox answers getOutputTimestamp() and outputLatency by asking the
     device for its latency while it holds the audio graph's lock (until it
     has a figure); an audio callback in flight then waits for that lock
     and the device for the callback, and the page hangs for good (about one
     start in 50). There the graph's clock less its base latency is used. */
  audio.outputClockSafe = navigator.userAgent.indexOf("Firefox/") < 0;
  if (!audio.context) {
    try {
      audio.context = new AudioContextClass({sampleRate : sampleRate});
    } catch (rateRefused) {
      try {
        audio.context = new AudioContextClass();
      } catch (noContext) {
        return 0;
      }
    }
    try {
      audio.node = audio.context.createScriptProcessor(blockFrames, 0, 2);
    } catch (noNode) {
      audio.context.close();
      audio.context = null;
      return 0;
    }
    audio.node.onaudioprocess = (event) => {
      const out = event.outputBuffer;
      const frames = out.length;
      const at = _rozeva_music_mix_block(frames, event.playbackTime) >> 2;
      out.getChannelData(0).set(HEAPF32.subarray(at, at + frames));
      out.getChannelData(1).set(HEAPF32.subarray(at + frames, at + 2 * frames));
    };
    audio.node.connect(audio.context.destination);
  }
  const context = audio.context;
  const start = ++audio.starts;
  const fail = () => {
    if (start !== audio.starts || audio.context !== context) return;
    audio.node.onaudioprocess = null;
    audio.node.disconnect();
    context.close().catch(() => {});
    audio.context = null;
    audio.node = null;
    _rozeva_music_output_failed();
    if (window.rozevaNotice) window.rozevaNotice("The browser did not start the sound: Ro Zeva plays silently.");
  };
  context.resume().catch(fail);
  setTimeout(() => {
    if (context.state !== "running") fail();
  }, startTimeoutMs);
  return context.sampleRate;
});

EM_JS(void, rozeva_web_audio_close, (), {
  const audio = Module.rozevaAudio;
  if (!audio || !audio.context) return;
  ++audio.starts;
  audio.node.onaudioprocess = null;
  audio.node.disconnect();
  audio.context.close().catch(() => {});
  audio.context = null;
  audio.node = null;
});

// A block's playbackTime is the context time at which its first frame is
// heard. getOutputTimestamp() pairs the context time of the frame at the
// output with the performance.now() of that moment, so the frame heard now
// is its contextTime plus the performance time since. Before the output has
// reported (performanceTime 0), the graph's clock less its latencies; in
// Firefox always the graph's clock less its base latency (see above).
EM_JS(double, rozeva_web_audio_heard_seconds, (), {
  const audio = Module.rozevaAudio;
  if (!audio || !audio.context) return 0;
  const context = audio.context;
  if (!audio.outputClockSafe) return context.currentTime - (context.baseLatency || 0);
  if (context.getOutputTimestamp) {
    const stamp = context.getOutputTimestamp();
    if (stamp.performanceTime > 0) return stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
  }
  return context.currentTime - (context.baseLatency || 0) - (context.outputLatency || 0);
});

EM_JS(double, rozeva_web_audio_performance_ms, (double contextSeconds), {
  return performance.now() + (contextSeconds - rozeva_web_audio_heard_seconds()) * 1000;
});

// The order the program was given, which is the scene it draws: kept with
// the performance time of each change and of the answer before it, so the
// page can tell a late scene from a late frame.
EM_JS(void, rozeva_report_order_answered, (int order), {
  if (typeof window === "undefined" || !window.rozevaStatus) return;
  const status = window.rozevaStatus;
  const now = performance.now();
  if (!status.sceneChanges) status.sceneChanges = [];
  if (status.order !== order) {
    status.sceneChanges.push({order : order, at : now, previousAnswerAt : status.answeredAt});
  }
  status.order = order;
  status.answeredAt = now;
});

// When each order change of the music sounds, in performance time, taken
// from the blocks' playback times apart from the program's own timeline:
// heardOrder is the order of the newest change heard by now.
EM_JS(void, rozeva_report_change_heard_at, (int order, double performanceMs), {
  if (typeof window === "undefined" || !window.rozevaStatus) return;
  const status = window.rozevaStatus;
  if (!status.heardChanges) {
    status.heardChanges = [];
    Object.defineProperty(status, "heardOrder", {
      configurable : true,
      enumerable : true,
      get : () => {
        const now = performance.now();
        let heard = -1;
        for (const change of status.heardChanges) {
          if (change.at <= now) heard = change.order;
        }
        return heard;
      },
    });
  }
  status.heardChanges.push({order : order, at : performanceMs});
});

EM_JS(void, rozeva_report_music_heard_at, (double performanceMs), {
  if (typeof window !== "undefined" && window.rozevaStatus) window.rozevaStatus.musicAt = performanceMs;
});

namespace platform {

int StartWebAudio(int sampleRate, int blockFrames) {
  return rozeva_web_audio_start(sampleRate, blockFrames, kContextStartTimeoutMs);
}

void CloseWebAudio() { rozeva_web_audio_close(); }

double HeardContextSeconds() { return rozeva_web_audio_heard_seconds(); }

double ContextSecondsToPerformanceMs(double contextSeconds) {
  return rozeva_web_audio_performance_ms(contextSeconds);
}

void ReportOrderAnswered(int order) { rozeva_report_order_answered(order); }

void ReportOrderChangeHeardAt(int order, double performanceMs) {
  rozeva_report_change_heard_at(order, performanceMs);
}

void ReportMusicHeardAt(double performanceMs) { rozeva_report_music_heard_at(performanceMs); }

}  // namespace platform
