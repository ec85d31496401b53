// How closely the order the player answers follows the order heard, end to
// end on a real sound server: the sink's monitor is recorded (parec) with the
// steady clock's time of every block read, each order change is found in the
// recording by correlation with an offline render of the module, and the
// time the player first answered that order is set against the time it was
// heard. Run by bench/audio_path_sync.sh, which starts a server of its own
// with a null sink as default and picks SDL's driver (SDL_AUDIODRIVER).
//
// A recorded sample counts as heard when the sink hands it to its monitor;
// the server's own figure for the null sink's latency while the song plays
// (how much later the sink's clock plays it) is printed beside the result,
// with the error counted at that clock.
//
// Only changes with no underrun in the half second before them count.
//
// Usage: audio_path_sync MODULE [CHANGES]   (first CHANGES order changes, default 6)

#include <libopenmpt/libopenmpt.hpp>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/desktop/openmpt_music_player.h"

namespace {

constexpr int kRate = 44100;
constexpr std::int64_t kNsPerSecond = 1000000000;
constexpr std::int64_t kPollNs = 250000;
constexpr int kDefaultChanges = 6;
// parec's latency: above what the player's stream asks for, so that the
// recording changes neither the sink's latency nor PipeWire's quantum (the
// blocks' times are still exact enough: only the earliest counts).
constexpr int kRecordLatencyMs = 50;
constexpr int kReadFrames = 64;
// The stretch of the render matched around each change.
constexpr int kBeforeChange = 2048;
constexpr int kAfterChange = 6144;
constexpr int kCoarseStep = 4;
constexpr double kGoodMatch = 0.9;
// How far from the answer a change is looked for in the recording.
constexpr std::int64_t kSearchFrames = kRate;
// Music compared before each change, to see that no gap came between.
constexpr std::int64_t kSettleFrames = kRate / 2;
// A server's clock may drift from the module's rate by a little (PipeWire's
// null sink: 0.07 %); an underrun's gap is a buffer or more.
constexpr std::int64_t kDriftFrames = kRate / 100;
// Room for the output's underruns on a busy machine.
constexpr std::int64_t kSlackNs = 10 * kNsPerSecond;

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

struct Render {
  std::vector<float> mono;
  std::vector<std::int64_t> changes;  // first frame of orders 1, 2, ...
};

Render RenderOffline(const std::string& path, std::size_t changes) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> data((std::istreambuf_iterator<char>(in)), {});
  openmpt::module mod(data);
  mod.ctl_set_text("play.at_end", "stop");
  constexpr int kSlice = 8;  // the order is known to 8 frames
  Render r;
  std::vector<float> stereo(2 * kSlice);
  int current = mod.get_current_order();
  for (;;) {
    const auto got = mod.read_interleaved_stereo(kRate, kSlice, stereo.data());
    if (got < static_cast<std::size_t>(kSlice)) break;
    if (mod.get_current_order() != current) {
      current = mod.get_current_order();
      if (r.changes.size() == changes) break;
      r.changes.push_back(static_cast<std::int64_t>(r.mono.size()));
    }
    for (int i = 0; i < kSlice; ++i) r.mono.push_back(0.5f * (stereo[2 * i] + stereo[2 * i + 1]));
  }
  r.mono.resize(r.mono.size() + kAfterChange, 0.0f);
  return r;
}

// The monitor's samples, and for each read the steady time and the number
// of samples received by then.
class Recorder {
 public:
  bool Start() {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(pipeFds[1], STDOUT_FILENO);
      close(pipeFds[0]);
      close(pipeFds[1]);
      const std::string latency = "--latency-msec=" + std::to_string(kRecordLatencyMs);
      const std::string rate = "--rate=" + std::to_string(kRate);
      execlp("parec", "parec", "-d", "@DEFAULT_MONITOR@", "--raw", "--format=float32le", "--channels=1",
             rate.c_str(), latency.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(pipeFds[1]);
    fd_ = pipeFds[0];
    reader_ = std::thread([this] { Read(); });
    return true;
  }

  void Stop() {
    if (pid_ > 0) kill(pid_, SIGTERM);
    if (reader_.joinable()) reader_.join();
    if (fd_ >= 0) close(fd_);
  }

  // The steady time at which recorded sample k was played: a block arrives
  // only after its last sample was played, so the earliest of (arrival -
  // samples after k) over the blocks of the next second is it. (Local,
  // because an idle sink renders ahead in bursts.)
  double PlayedNs(std::int64_t k) const {
    double best = 1e300;
    for (const auto& [ns, count] : reads_)
      if (count >= k && count < k + kRate)
        best = std::min(best, static_cast<double>(ns) - static_cast<double>(count - k) * 1e9 / kRate);
    return best;
  }

  // The recorded sample played at steady time `ns`, roughly (to a block).
  std::int64_t SampleAt(std::int64_t ns) const {
    std::int64_t best = 0, bestDistance = INT64_MAX;
    for (const auto& [readNs, count] : reads_) {
      const std::int64_t distance = std::llabs(readNs - ns);
      if (distance < bestDistance) {
        bestDistance = distance;
        best = count - (readNs - ns) * kRate / kNsPerSecond;
      }
    }
    return best;
  }

  std::vector<float> samples;

 private:
  void Read() {
    std::vector<float> block(kReadFrames);
    std::size_t bytesOver = 0;
    std::vector<char> raw(sizeof(float) * kReadFrames);
    for (;;) {
      const ssize_t got = read(fd_, raw.data() + bytesOver, raw.size() - bytesOver);
      if (got <= 0) break;
      const std::int64_t now = NowNs();
      const std::size_t bytes = bytesOver + static_cast<std::size_t>(got);
      const std::size_t whole = bytes / sizeof(float);
      const auto* f = reinterpret_cast<const float*>(raw.data());
      samples.insert(samples.end(), f, f + whole);
      bytesOver = bytes - whole * sizeof(float);
      std::copy(raw.begin() + static_cast<long>(whole * sizeof(float)), raw.begin() + static_cast<long>(bytes),
                raw.begin());
      reads_.emplace_back(now, static_cast<std::int64_t>(samples.size()));
    }
  }

  pid_t pid_ = -1;
  int fd_ = -1;
  std::thread reader_;
  std::vector<std::pair<std::int64_t, std::int64_t>> reads_;
};

// The recording offset (recording index - render index) at which the render
// around `frame` matches best, every `step`-th offset from `lo` to `hi`
// (every step-th sample compared).
std::int64_t MatchOffset(const Render& render, const std::vector<float>& rec, std::int64_t frame, std::int64_t lo,
                         std::int64_t hi, int step, double* score) {
  const std::int64_t from = std::max<std::int64_t>(0, frame - kBeforeChange);
  const std::int64_t to = frame + kAfterChange;
  double templateEnergy = 0;
  for (std::int64_t i = from; i < to; i += step) templateEnergy += render.mono[i] * render.mono[i];
  double best = -1;
  std::int64_t bestOffset = lo;
  for (std::int64_t d = lo; d <= hi; d += step) {
    if (from + d < 0 || to + d > static_cast<std::int64_t>(rec.size())) continue;
    double dot = 0, energy = 0;
    for (std::int64_t i = from; i < to; i += step) {
      dot += render.mono[i] * rec[i + d];
      energy += rec[i + d] * rec[i + d];
    }
    const double c = energy > 0 ? dot / std::sqrt(energy * templateEnergy) : 0;
    if (c > best) {
      best = c;
      bestOffset = d;
    }
  }
  *score = best;
  return bestOffset;
}

// The server's figure for the default sink's latency (µs), the time its
// clock takes to play what it has handed to the monitor; -1 when not told.
double SinkLatencyUs() {
  FILE* out = popen("pactl list sinks 2>/dev/null", "r");
  if (out == nullptr) return -1;
  char line[512];
  double us = -1;
  while (std::fgets(line, sizeof line, out) != nullptr) {
    double now = 0, configured = 0;
    if (us < 0 && std::sscanf(line, " Latency: %lf usec, configured %lf usec", &now, &configured) == 2) us = now;
  }
  pclose(out);
  return us;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: audio_path_sync MODULE [CHANGES]\n");
    return 2;
  }
  const std::string path = argv[1];
  const std::size_t wanted = argc > 2 ? static_cast<std::size_t>(std::atoi(argv[2])) : kDefaultChanges;
  const Render render = RenderOffline(path, wanted);
  if (render.changes.empty()) return 1;

  Recorder recorder;
  if (!recorder.Start()) return 1;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  platform::OpenMptMusicPlayer player;
  player.Init(kRate, 8, 0);
  if (player.output() != platform::OpenMptMusicPlayer::Output::Device) {
    std::printf("no sound device opened\n");
    recorder.Stop();
    return 1;
  }
  platform::ModuleHandle module = player.LoadSong(path.c_str());
  if (module == nullptr || !player.PlaySong(module)) return 1;
  std::vector<std::int64_t> answeredNs;
  const std::int64_t endNs =
      NowNs() + (render.changes.back() + kRate) * kNsPerSecond / player.mixRate() + kSlackNs;
  // Sampled while the song plays (the sink's latency follows its streams).
  std::vector<double> sinkUs;
  std::int64_t nextSinkNs = NowNs() + kNsPerSecond;
  while (NowNs() < endNs && answeredNs.size() < render.changes.size()) {
    if (NowNs() >= nextSinkNs) {
      const double us = SinkLatencyUs();
      if (us >= 0) sinkUs.push_back(us);
      nextSinkNs = NowNs() + kNsPerSecond;
    }
    const int order = player.GetOrder(module);
    while (static_cast<int>(answeredNs.size()) < order) answeredNs.push_back(NowNs());
    std::this_thread::sleep_for(std::chrono::nanoseconds(kPollNs));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const std::string driver = player.driver();
  const double lagMs = 1000.0 * static_cast<double>(player.lagFrames()) / player.mixRate();
  const int rate = player.mixRate();
  player.Close();
  recorder.Stop();
  if (rate != kRate) std::printf("warning: the device runs at %d Hz\n", rate);

  const std::vector<float>& rec = recorder.samples;
  const auto recorded = static_cast<std::int64_t>(rec.size());
  struct Row {
    double errorMs;
    bool steady;
  };
  std::vector<Row> rows;
  std::printf("driver %s, assumed lag %.1f ms\n", driver.c_str(), lagMs);
  std::printf("  %5s %12s %12s %10s %6s %10s %s\n", "order", "heard (s)", "answered", "error ms", "match", "offset",
              "steady");
  for (std::size_t j = 0; j < render.changes.size() && j < answeredNs.size(); ++j) {
    // Near where the player said it was heard (the song repeats itself, so
    // not anywhere), coarsely, then to the sample.
    const std::int64_t frame = render.changes[j];
    const std::int64_t near = recorder.SampleAt(answeredNs[j]) - frame;
    double score = 0;
    std::int64_t offset = MatchOffset(render, rec, frame, std::max(-frame, near - kSearchFrames),
                                      std::min(recorded - frame, near + kSearchFrames), kCoarseStep, &score);
    offset = MatchOffset(render, rec, frame, offset - kCoarseStep, offset + kCoarseStep, 1, &score);
    // The same music a while before the change: another offset there means
    // an underrun's gap in between.
    const std::int64_t before = frame - kSettleFrames;
    double scoreBefore = 0;
    std::int64_t offsetBefore = offset;
    if (before > kBeforeChange) {
      offsetBefore =
          MatchOffset(render, rec, before, offset - kSearchFrames / 4, offset + kSearchFrames / 4, kCoarseStep, &scoreBefore);
      offsetBefore = MatchOffset(render, rec, before, offsetBefore - kCoarseStep, offsetBefore + kCoarseStep, 1, &scoreBefore);
    }
    const bool steadyHere = score >= kGoodMatch && scoreBefore >= kGoodMatch &&
                            std::llabs(offsetBefore - offset) <= kDriftFrames;
    const double heardNs = recorder.PlayedNs(render.changes[j] + offset);
    const double errorMs = (static_cast<double>(answeredNs[j]) - heardNs) / 1e6;
    rows.push_back({errorMs, steadyHere});
    std::printf("  %5zu %12.4f %12.4f %+10.1f %6.3f %10lld %s\n", j + 1, heardNs / 1e9, answeredNs[j] / 1e9, errorMs,
                score, static_cast<long long>(offset), steadyHere ? "yes" : "no");
  }
  // An underrun puts a gap into the recording and leaves the output's queue
  // changed for a while: only changes that match well with no gap in the
  // half second before them count.
  std::vector<double> steady;
  for (const Row& row : rows)
    if (row.steady) steady.push_back(row.errorMs);
  double sinkMs = 0;
  for (double us : sinkUs) sinkMs += us / 1000.0 / static_cast<double>(sinkUs.size());
  if (steady.empty()) {
    std::printf("RESULT driver=%s assumed_lag_ms=%.1f no change without an underrun just before it (of %zu)\n",
                driver.c_str(), lagMs, rows.size());
    return 1;
  }
  std::sort(steady.begin(), steady.end());
  const double median = steady[steady.size() / 2];
  std::printf("RESULT driver=%s assumed_lag_ms=%.1f median_error_ms=%+.1f range_ms=%+.1f..%+.1f "
              "changes=%zu/%zu sink_latency_ms=%.1f error_at_sink_clock_ms=%+.1f\n",
              driver.c_str(), lagMs, median, steady.front(), steady.back(), steady.size(), rows.size(), sinkMs,
              median - sinkMs);
  return 0;
}
