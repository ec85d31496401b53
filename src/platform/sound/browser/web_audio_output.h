#pragma once
// The browser's sound output: one AudioContext and a ScriptProcessorNode
// that pulls stereo blocks from the program. Built on Web Audio only
// (no threads, so no AudioWorklet sharing wasm memory); the node runs on the
// page's main thread and calls the exported C function
//   float* rozeva_music_mix_block(int frames, double playbackTime)
// which must return `frames` left samples followed by `frames` right ones.
// When the context cannot start, the page calls
//   void rozeva_music_output_failed()
// once, and no block is pulled after it.
//
// Times: "context seconds" are the AudioContext's own clock (currentTime,
// AudioProcessingEvent.playbackTime); "performance ms" are performance.now().

namespace platform {

// Creates the context on first use (asking for sampleRate, which the
// browser resamples from when its device runs at another rate), connects a
// node pulling blocks of blockFrames and resumes the context. Returns the
// context's sample rate, the rate to mix at; 0 without Web Audio.
int StartWebAudio(int sampleRate, int blockFrames);

// Stops pulling blocks and closes the context.
void CloseWebAudio();

// The context time of the sample being heard now: the output's own
// timestamp moved on by the performance time since it was taken.
double HeardContextSeconds();

// When a context time is (or was) heard, in performance ms.
double ContextSecondsToPerformanceMs(double contextSeconds);

// For the page's window.rozevaStatus, when it has one: the order each
// GetOrder answered (.order, the scene drawn, with .sceneChanges), when
// each order change sounds (.heardChanges, and .heardOrder from them), and
// when the music is first heard (.musicAt).
void ReportOrderAnswered(int order);
void ReportOrderChangeHeardAt(int order, double performanceMs);
void ReportMusicHeardAt(double performanceMs);

}  // namespace platform
