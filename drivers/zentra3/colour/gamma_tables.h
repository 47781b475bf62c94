#pragma once
// The sensor's gamma index tables, their file <sensor code>.dat in the working folder's
// Resource folder, and the curves the chip's gamma memory receives from them.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "drivers/zentra3/chip/chip_protocol.h"
#include "drivers/zentra3/colour/tone_curve.h"

namespace zentrax::colour {

// For each of the chip's 1,024 input levels, the step of the tone curve it takes.
using GammaIndexTable = std::array<std::uint8_t, kGammaLevels>;

struct GammaIndexTables {
  // Until a gamma file is read, each level takes the step of its own brightness.
  GammaIndexTables();
  GammaIndexTable Gamma_R, Gamma_G, Gamma_B;
};

// "\DosDevices\<working folder>\Resource\<code>.dat"; empty for a code outside 0..29 or a
// working folder that is not a drive path.
std::u16string GammaFilePath(std::u16string_view workingFolder, int sensorCode);

// Reads the red, green and blue tables in turn from offsets 0, 1,024 and 2,048. The first
// failure (no file, a short table) ends the load: the tables not yet read keep their contents.
// Answers the number of tables read.
int ReadGammaFromFile(std::u16string_view path, GammaIndexTables& tables);

// The 1,024-entry curve of a channel: each level's step of the tone curve.
GammaCurve ChannelCurve(const ToneCurve& curve, const GammaIndexTable& index);

}  // namespace zentrax::colour
