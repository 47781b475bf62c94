#pragma once
// A camera's chip protocol and controls on a simulated camera carrying a chosen sensor, with the
// set-up's own pauses noted among the chip's register writes, for the sensor set-up and
// exposure tests.
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "drivers/zentra3/testsupport/control_fixture.h"
#include "sim/zentra3/sensor_models.h"

namespace zentrax::testing {

struct SensorFixture : ControlFixture {
  // A camera with sensor `code` (its identity variant `variant`), or with none for code 0.
  explicit SensorFixture(int code, int variant = 0) : ControlFixture(code) {
    const std::vector<sim::zentra3::SensorModel> variants = sim::zentra3::SensorModelVariants(code);
    std::optional<sim::zentra3::SensorModel> model;
    if (!variants.empty()) model = variants.at(static_cast<std::size_t>(variant));
    Chip().Bus().SetSensor(model);
  }

  sim::zentra3::Chip& Chip() { return camera.BridgeChip(); }
  // The set-up's pauses, noted where they fall among the chip's writes.
  ChipProtocol::Pause Pauses() {
    return [this](kernel::Duration d) { pauses.push_back({Chip().WriteLog().size(), d}); };
  }
  void ClearLogs() {
    Chip().ClearWriteLog();
    Chip().Bus().ClearWrites();
    pauses.clear();
  }

  // The chip writes in the form the tests spell them, with the set-up's pauses among them:
  // "CC=EA" for the port, bus mode and interface registers, "p100" for a pause, "R21.0A" for a
  // sensor read started at bus address 0x21, register 0x0A, "W48.0D" for a sensor write.
  std::vector<std::string> Trace(std::initializer_list<std::uint8_t> registers = {0xCC, 0xC0, 0xA1, 0xA2, 0xA3,
                                                                                  0xA4}) {
    std::vector<std::string> trace;
    const std::vector<sim::zentra3::RegisterWrite>& log = Chip().WriteLog();
    std::size_t pause = 0;
    std::uint8_t address = 0, reg = 0;
    bool loaded = false;
    char text[16];
    for (std::size_t i = 0; i <= log.size(); ++i) {
      for (; pause < pauses.size() && pauses[pause].at == i; ++pause) {
        trace.push_back("p" + std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(pauses[pause].length).count()));
      }
      if (i == log.size()) break;
      const sim::zentra3::RegisterWrite& w = log[i];
      if (w.reg == 0xC2) address = w.value;
      if (w.reg == 0xC3) reg = w.value, loaded = true;
      if (w.reg == 0xC1 && loaded && (w.value == 1 || w.value == 2 || w.value == 4)) {
        std::snprintf(text, sizeof text, "%c%02X.%02X", w.value == 2 ? 'R' : 'W', address, reg);
        trace.push_back(text);
        loaded = false;
      }
      for (std::uint8_t r : registers) {
        if (w.reg == r) {
          std::snprintf(text, sizeof text, "%02X=%02X", w.reg, w.value);
          trace.push_back(text);
        }
      }
    }
    return trace;
  }

  struct NotedPause {
    std::size_t at;
    kernel::Duration length;
  };
  std::vector<NotedPause> pauses;
};

// Splits "CC=EA p1 R21.0A" into its words.
inline std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\n') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

}  // namespace zentrax::testing
