// Writes a short module for tests of the demo's own end: sixteen orders,
// the first fifteen a quarter of a second each, so that order 15 (whose
// arrival ends the demo) is heard after about four seconds instead of two
// minutes. One quiet looped tone, one note per order.
//
// Usage: make_short_module output.it

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "it_module_writer.h"

namespace {

constexpr int kOrders = 16;
constexpr int kShortRows = 4;       // rows of orders 0 to 14
constexpr int kLastRows = 64;       // order 15 lasts long enough to be heard
constexpr int kTicksPerRow = 3;
constexpr int kTempoBpm = 125;      // with 3 ticks a row: 60 ms a row
constexpr int kTonePeriod = 100;    // samples per cycle
constexpr int kToneCycles = 10;
constexpr double kToneAmplitude = 4000.0;
constexpr int kFirstNote = 48;      // C-4

itwriter::Module ShortModule() {
  itwriter::Module m;
  m.name = "short";
  m.initialSpeed = kTicksPerRow;
  m.initialTempo = kTempoBpm;
  m.channelPan = {32};
  m.samples.push_back(itwriter::LoopedTone(kTonePeriod, kToneCycles, kToneAmplitude));
  for (int order = 0; order < kOrders; ++order) {
    itwriter::Pattern p(order + 1 < kOrders ? kShortRows : kLastRows, 1);
    p.at(0, 0).note = kFirstNote + order;
    p.at(0, 0).sample = 1;
    m.patterns.push_back(p);
    m.orders.push_back(order);
  }
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_short_module output.it\n");
    return 2;
  }
  const std::vector<std::uint8_t> file = itwriter::Write(ShortModule());
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  if (!out) {
    std::fprintf(stderr, "make_short_module: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
