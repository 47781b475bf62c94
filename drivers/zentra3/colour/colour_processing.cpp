/*
 * Carries the camera's control state to the two places where colour is made: conversion tables
 * published for the frame road, and edge, gain and gamma registers in the chip. The operations
 * that compute or write hold the controls' lock from start to end, so each works from one
 * consistent state. SetSharpness calls SetImageEnhance with that lock held, which relies on the
 * lock admitting its owner again. Edge values pass through the settings store, while the gamma
 * index tables stay in memory between loading and upload.
 */
#include "drivers/zentra3/colour/colour_processing.h"

#include <algorithm>

#include "drivers/zentra3/colour/edge_enhancement.h"
#include "drivers/zentra3/colour/tone_curve.h"
#include "drivers/zentra3/control_contract.h"

namespace zentrax::colour {

using kernel::WaitGuard;

namespace {

// The tone curve of the upload is brightened by this much gamma on some sensors.
int GammaBoost(int sensorCode) {
  switch (sensorCode) {
    case 10:
    case 13:
    case 21: return 2;
    case 17: return 1;
    default: return 0;
  }
}

// Adding the neutral 64 to the range -63..190 gives register values 1..254, so the narrowing to a
// byte cannot wrap.
constexpr int kLowestGainOffset = -63;
constexpr int kHighestGainOffset = 190;
constexpr int kNeutralGain = 64;

}  // namespace

void ColourProcessing::SetColorProcessMtx() {
  WaitGuard hold(controls_.Lock());
  const ControlState& s = controls_.State();
  ColourSettings settings;
  settings.sensorCode = SensorCode();
  settings.saturation = s.saturation;
  settings.brightness = s.brightness;
  settings.contrast = s.contrast;
  settings.hue = s.hue;
  settings.monochrome = s.monochrome;
  settings.effect = s.effect;
  settings.exposureStep = s.exposureStep;
  settings.exposureBand = s.exposureBand;
  // The qualifier is needed because the member of the same name hides the free function.
  matrix_ = colour::SetColorProcessMtx(settings);
  tables_.Publish(TablesOf(matrix_));
}

ColourMatrix ColourProcessing::Matrix() const { return matrix_; }

void ColourProcessing::SetSharpness() {
  WaitGuard hold(controls_.Lock());
  const int level = SharpnessEdgeLevel(SensorCode(), controls_.State().sharpness);
  // The level and its switch must be stored before SetImageEnhance, which reads both back from the
  // settings. A level of 0 also turns the switch off, as sharpness 9 does on sensor code 1.
  settings_.WriteDword(SettingsKey::DefaultSetting, SensorCode(), EdgeLevelName(0), static_cast<std::uint32_t>(level));
  settings_.WriteDword(SettingsKey::DefaultSetting, SensorCode(), EdgeSwitchName(0), level != 0 ? 1u : 0u);
  SetImageEnhance();
}

void ColourProcessing::SetImageEnhance() {
  WaitGuard hold(controls_.Lock());
  const EdgeRegisters r = PackEdgeRegisters(ReadEdgeSetup(settings_, SensorCode()));
  chip_.WriteRegister(chip::kEdgeMain, r.b7);
  chip_.WriteRegister(chip::kEdgeMainLevels, r.b8);
}

void ColourProcessing::SetEdgeEnhance() {
  WaitGuard hold(controls_.Lock());
  const EdgeRegisters r = PackEdgeRegisters(ReadEdgeSetup(settings_, SensorCode()));
  // Taken after the controls' lock and after the settings are read, so the bridge is held for the
  // register sequence alone. Keep this lock order wherever both are needed.
  WaitGuard bridge(chip_.BridgeLock());
  chip_.WriteRegister(chip::kEdgeMain, r.b7);
  chip_.WriteRegister(chip::kEdgeMainLevels, r.b8);
  chip_.WriteRegister(chip::kEdgeSecond, r.be);
  chip_.WriteRegister(chip::kEdgeLevels5And6, r.bf);
  chip_.WriteRegister(chip::kEdgeLevels7And8, r.b6);
  chip_.WriteRegister(chip::kEdgeSwitch6, r.b0);
  chip_.WriteRegister(chip::kEdgeLevels9And10, r.b1);
  chip_.WriteRegister(chip::kEdgeLevels11And12, r.b2);
  controls_.State().qualityTarget = r.qualityTarget;
  chip_.ChangeBits(chip::kQualityTarget, 0x20, r.ba5);
  chip_.WriteRegister(chip::kEdgeLevel15, r.bc);
  chip_.WriteRegister(chip::kEdgeLevel16, r.bd);
  std::uint8_t quality = 0;
  // The low four bits belong to other settings and must survive. With b9High 5 and a register of
  // 0x3A, 0x5A is written; if the read fails, the low bits are unknown and the register is left
  // alone.
  if (kernel::NT_SUCCESS(chip_.ReadRegister(chip::kQuality, quality))) {
    chip_.WriteRegister(chip::kQuality, static_cast<std::uint8_t>(r.b9High << 4 | (quality & 0x0F)));
  }
}

void ColourProcessing::SetAWB_Gain() {
  WaitGuard hold(controls_.Lock());
  ControlState& s = controls_.State();
  // The clamped offsets go back into the shared state, so later adjustments start from values the
  // registers can hold.
  s.wbOffsetRed = std::clamp(s.wbOffsetRed, kLowestGainOffset, kHighestGainOffset);
  s.wbOffsetBlue = std::clamp(s.wbOffsetBlue, kLowestGainOffset, kHighestGainOffset);
  s.wbOffsetGreen = 0;
  chip_.WriteRegister(chip::kGainRed, static_cast<std::uint8_t>(s.wbOffsetRed + kNeutralGain));
  chip_.WriteRegister(chip::kGainBlue, static_cast<std::uint8_t>(s.wbOffsetBlue + kNeutralGain));
}

void ColourProcessing::ReadGammaFromFile() {
  WaitGuard hold(controls_.Lock());
  const std::u16string folder =
      settings_.ReadString(SettingsKey::Capture, 0, value::WorkingFolder).value_or(std::u16string(kDefaultWorkingFolder));
  colour::ReadGammaFromFile(GammaFilePath(folder, SensorCode()), gammaTables_);
}

void ColourProcessing::UploadGamma() {
  WaitGuard hold(controls_.Lock());
  const int gamma = controls_.State().gamma;
  // Gamma 0 is tested before any boost is added, so the boosted sensors can switch the curves off
  // too. This path leaves the stream running.
  if (gamma == 0 || SensorCode() == 20) {
    chip_.WriteRegister(chip::kGammaControl, 2);
    return;
  }
  // The stream is stopped and the interface bit cleared before the gamma memory is loaded; both
  // are set again once the third channel is in.
  chip_.WriteRegister(chip::kStreamOn, 0);
  chip_.ChangeBits(chip::kSensorInterface4, 0x01, false);
  const ToneCurve curve = CalculateCBG(50, 50, gamma + GammaBoost(SensorCode()));
  chip_.WriteRegister(chip::kGammaLoad, 0);
  const GammaIndexTable* channels[] = {&gammaTables_.Gamma_R, &gammaTables_.Gamma_G, &gammaTables_.Gamma_B};
  for (int channel = 0; channel < 3; ++channel) {
    chip_.WriteRegister(chip::kGammaControl, 1);
    chip_.WriteGamma(ChannelCurve(curve, *channels[channel]), channel);
  }
  chip_.WriteRegister(chip::kGammaControl, 0);
  chip_.WriteRegister(chip::kStreamOn, 1);
  chip_.ChangeBits(chip::kSensorInterface4, 0x01, true);
}

}  // namespace zentrax::colour
