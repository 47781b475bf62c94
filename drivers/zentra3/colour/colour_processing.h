#pragma once
// The colour processing of one camera: the colour matrix and brightness offset for the frame
// road, the gamma tables and their upload to the chip, and the edge-enhancement and
// white-balance registers, from the camera's controls.
#include "drivers/zentra3/camera_controls.h"
#include "drivers/zentra3/chip/chip_protocol.h"
#include "drivers/zentra3/colour/colour_matrix.h"
#include "drivers/zentra3/colour/gamma_tables.h"
#include "drivers/zentra3/colour/published_colour_tables.h"
#include "drivers/zentra3/settings_store.h"

namespace zentrax::colour {

class ColourProcessing {
 public:
  ColourProcessing(ChipProtocol& chip, CameraControls& controls, PublishedColourTables& tables)
      : chip_(chip), controls_(controls), tables_(tables) {}

  // Capture start, a picture control set, the monochrome switch, the exposure engine.
  void SetColorProcessMtx();
  // Capture start and a sharpness set: the edge level from the sharpness into the sensor's key,
  // then the main edge registers.
  void SetSharpness();
  void SetImageEnhance();
  // All edge-enhancement registers from the sensor's key (capture start set-up, the exposure
  // engine, the settings at start).
  void SetEdgeEnhance();
  // The red and blue gain offsets into 0xB3 and 0xB5.
  void SetAWB_Gain();
  // Device initialisation and capture start.
  void ReadGammaFromFile();
  // Capture start, power-up and a gamma set: the three curves from the index tables, or none
  // (gamma 0 and sensor code 20).
  void UploadGamma();

  // The matrix last computed.
  ColourMatrix Matrix() const;  // controls' lock
  const GammaIndexTables& IndexTables() const { return gammaTables_; }  // controls' lock

 private:
  int SensorCode() const { return controls_.Facts().sensorCode; }

  ChipProtocol& chip_;
  CameraControls& controls_;
  PublishedColourTables& tables_;
  SettingsStore settings_;
  // The fields below belong to the controls' lock.
  ColourMatrix matrix_;
  GammaIndexTables gammaTables_;
};

}  // namespace zentrax::colour
