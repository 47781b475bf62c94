#pragma once
// What passes between the Zentrax driver and the device programs: property items, the command
// channel's sub-commands, the registry keys and values, the resource files and the family of
// cameras the driver serves.
#include <cstdint>
#include <string_view>

namespace zentrax {

// ---- Property items ----

// Items of the camera-control set. Ids from 1282 on are this driver's own.
enum CameraControlId : std::uint32_t {
  kCamZoom = 3,
  kCamExposure = 4,
  kCamHue = 1282,
  kCamSaturation = 1283,
  kCamSharpness = 1284,
  kCamGammaCurve = 1285,
  kCamWhiteBalance = 1286,
  kCamWriteRegister = 1288,
  kCamReadRegister = 1289,
  kCamGammaTables = 1290,
  kCamCmdChannel = 1291,
  kCamImageQuality = 1294,
  kCamQuerySensor = 1297,
  kCamFrameCount = 1298,
  kCamQueryAudio = 1300,
};

// Flags of camera-control id 1290.
enum GammaTablesFlags : std::uint32_t {
  kGammaTablesRead = 0,     // 32 bytes from the camera into the caller's buffer
  kGammaTablesLoad = 1,     // index tables or curves from the caller's buffer
  kGammaTablesRestore = 2,  // the built-in default curves, uploaded
};

// Items of the video proc-amp set.
enum ProcAmpItem : std::uint32_t {
  kProcAmpBrightness = 0,
  kProcAmpContrast = 1,
  kProcAmpHue = 2,
  kProcAmpSaturation = 3,
  kProcAmpSharpness = 4,
  kProcAmpGamma = 5,
  kProcAmpWhiteBalance = 7,
};

// Items of the video-control and compression sets.
enum VideoControlItem : std::uint32_t {
  kVideoControlCaps = 0,
  kVideoControlActualFrameRate = 1,
  kVideoControlFrameRates = 2,
  kVideoControlMode = 3,
};
enum CompressionItem : std::uint32_t {
  kCompressionGetInfo = 0,
  kCompressionKeyFrameRate = 1,
  kCompressionPFramesPerKeyFrame = 2,
  kCompressionQuality = 3,
};

// Internal control ids: every control has one, and proc-amp items and camera-control ids are
// translated to it before the central setter runs.
enum InternalControl : std::uint32_t {
  kCtlExposure = 4,
  kCtlGamma = 18,
  kCtlBrightness = 1280,
  kCtlContrast = 1281,
  kCtlHue = 1282,
  kCtlSaturation = 1283,
  kCtlSharpness = 1284,
  kCtlWhiteBalance = 1286,
  kCtlImageQuality = 1294,
  kCtlZoom = 1299,
};

// Flags and Capabilities bits of the 40-byte control structure.
constexpr std::uint32_t kFlagAuto = 1;
constexpr std::uint32_t kFlagManual = 2;

// Size of the camera-control and proc-amp structure: 24-byte property header, Value, Flags,
// Capabilities.
constexpr std::uint32_t kControlStructureSize = 40;

// ---- Command channel (camera-control id 1291): sub-command in Flags, argument in Value ----

enum SubCommand : std::uint32_t {
  kCamCmdIsoRead = 0,
  kCamCmdFetchStill = 2,
  kCamCmdGetAutoExposure = 3,
  kCamCmdGetAutoWhiteBalance = 4,
  kCamCmdUpdateColorMatrix = 5,
  kCamCmdTogglePower = 6,
  kCamCmdPowerLine = 9,
  kCamCmdLowLightGain = 10,
  kCamCmdAwbFactor0 = 12,
  kCamCmdAwbFactor1 = 13,
  kCamCmdAwbFactor2 = 14,
  kCamCmdAeThreshold = 16,
  kCamCmdFrameRate = 18,
  kCamCmdBacklight = 23,
  kCamCmdMonochrome = 29,
  kCamCmdTakeSnapShot = 32,
  kCamCmdGainCompensation = 39,
  kCamCmdEffect = 40,
  kCamCmdPhotoFrame = 41,
  kCamCmdSelectRegister = 43,
  kCamCmdPanX = 45,
  kCamCmdPanY = 46,
  kCamCmdFlipH = 47,
  kCamCmdFlipV = 48,
  kCamCmdSaveSettings = 49,
  kCamCmdAudioSpeed = 50,
  kCamCmdSetSnapShotStatus = 51,
  kCamCmdAudioRole = 52,
  kCamCmdLed = 53,
  kCamCmdFaceTracking = 54,
  kCamCmdVoiceConvert = 55,
  kCamCmdImgEffDlgStatus = 56,
};

// Argument of sub-command 49.
constexpr std::uint32_t kSaveToCurrentSetting = 2;
constexpr std::uint32_t kSaveToDefaultSetting = 3;

// ---- Ranges and defaults of the ranged items (their rows are in control_table.h) ----

struct ControlRange {
  std::int32_t minimum;
  std::int32_t maximum;
  std::int32_t step;
};

inline bool InRange(std::int32_t v, const ControlRange& r) { return v >= r.minimum && v <= r.maximum; }

// The defaults table shared by every camera the driver serves, as it stands before the first
// device start; each start replaces it from the camera's DefaultSetting\<sensor code> key.
struct ControlDefaults {
  std::int32_t brightness = 13;
  std::int32_t contrast = 38;
  std::int32_t gamma = 25;
  std::int32_t hue = 50;
  std::int32_t saturation = 50;
  // Full sharpness, the top of the control's 0..15: every default is one its control takes, so
  // that a host may set the default it reads.
  std::int32_t sharpness = 15;
  std::int32_t whiteBalance = 6500;
  std::int32_t exposure = 20;
  std::int32_t quality = 10;
  std::int32_t zoom = 0;
};

// ---- Registry ----

// Keys under HKEY_LOCAL_MACHINE, as the driver addresses them.
constexpr std::u16string_view kRootKeyPath = u"\\Registry\\MACHINE\\SYSTEM\\Corvane\\Zentra3";
constexpr std::u16string_view kCaptureKeyPath = u"\\Registry\\MACHINE\\SYSTEM\\Corvane\\Zentra3\\Capture";
constexpr std::u16string_view kCurrentSettingKeyPath =
    u"\\Registry\\MACHINE\\SYSTEM\\Corvane\\Zentra3\\CurrentSetting";
// Followed by a backslash and the decimal sensor code 0..29.
constexpr std::u16string_view kDefaultSettingKeyPath =
    u"\\Registry\\MACHINE\\SYSTEM\\Corvane\\Zentra3\\DefaultSetting";
constexpr int kSensorCodeKeys = 30;

namespace value {
// Root key.
constexpr std::u16string_view CPUSpeed = u"CPUSpeed";
// Capture.
constexpr std::u16string_view WorkingFolder = u"WorkingFolder";
constexpr std::u16string_view SystemFolder = u"SystemFolder";
constexpr std::u16string_view DeviceName = u"DeviceName";
constexpr std::u16string_view DeviceReady = u"DeviceReady";
constexpr std::u16string_view TWAINRunning = u"TWAINRunning";
constexpr std::u16string_view Resolution = u"Resolution";
constexpr std::u16string_view SnapShotSize = u"SnapShotSize";
constexpr std::u16string_view SnapShotStatus = u"SnapShotStatus";
constexpr std::u16string_view ImgEffDlgStatus = u"ImgEffDlgStatus";
constexpr std::u16string_view AudioDevice = u"AudioDevice";
constexpr std::u16string_view AudioSpeed = u"AudioSpeed";
constexpr std::u16string_view DisableAudioFunc = u"DisableAudioFunc";
constexpr std::u16string_view VoiceConvert = u"VoiceConvert";
constexpr std::u16string_view SensorID = u"SensorID";
constexpr std::u16string_view DesignInMode = u"DesignInMode";
// CurrentSetting (the ten stored controls in writing order, then the rest).
constexpr std::u16string_view ApplyRegistryValues = u"ApplyRegistryValues";
constexpr std::u16string_view Contrast = u"Contrast";
constexpr std::u16string_view Brightness = u"Brightness";
constexpr std::u16string_view Gamma = u"Gamma";
constexpr std::u16string_view Hue = u"Hue";
constexpr std::u16string_view Saturation = u"Saturation";
constexpr std::u16string_view Sharpness = u"Sharpness";
constexpr std::u16string_view Exposure = u"Exposure";
constexpr std::u16string_view WhiteBalance = u"WhiteBalance";
constexpr std::u16string_view ImageQuality = u"ImageQuality";
constexpr std::u16string_view Zoom = u"Zoom";
constexpr std::u16string_view Frequency = u"Frequency";
constexpr std::u16string_view LedLightStatus = u"LedLightStatus";
constexpr std::u16string_view FrameFilterIndex = u"FrameFilterIndex";
constexpr std::u16string_view EffectFilterIndex = u"EffectFilterIndex";
constexpr std::u16string_view FlipImageH = u"FlipImageH";
constexpr std::u16string_view FlipImageV = u"FlipImageV";
constexpr std::u16string_view BackLightComp = u"BackLightComp";  // written
constexpr std::u16string_view BacklightComp = u"BacklightComp";  // read; the same name to the registry
constexpr std::u16string_view Monochrome = u"Monochrome";
constexpr std::u16string_view AutoImageQuality = u"AutoImageQuality";
constexpr std::u16string_view AutoWhiteBalance = u"AutoWhiteBalance";
constexpr std::u16string_view AutoExposure = u"AutoExposure";
constexpr std::u16string_view AutoZoom = u"AutoZoom";
constexpr std::u16string_view FaceTracking = u"FaceTracking";
constexpr std::u16string_view ZoomOffset_X = u"ZoomOffset_X";  // REG_SZ
constexpr std::u16string_view ZoomOffset_Y = u"ZoomOffset_Y";  // REG_SZ
// DefaultSetting\<n> (besides the CurrentSetting names the driver writes there).
constexpr std::u16string_view ExposureDefault = u"ExposureDefault";
constexpr std::u16string_view Quality = u"Quality";
constexpr std::u16string_view AWBFactor0 = u"AWBFactor0";
constexpr std::u16string_view AWBFactor1 = u"AWBFactor1";
constexpr std::u16string_view AWBFactor2 = u"AWBFactor2";
constexpr std::u16string_view AWB_R = u"AWB_R";
constexpr std::u16string_view AWB_B = u"AWB_B";
constexpr std::u16string_view AEThreshold = u"AEThreshold";
constexpr std::u16string_view ExposureMax = u"ExposureMax";
constexpr std::u16string_view LowLightGain = u"LowLightGain";
constexpr std::u16string_view GainCompensation = u"GainCompensation";
constexpr std::u16string_view SensorResolution = u"SensorResolution";
constexpr std::u16string_view VGAFrameRate = u"VGAFrameRate";
constexpr std::u16string_view FrameSizeOffset = u"FrameSizeOffset";
constexpr std::u16string_view BacklightOffset = u"BacklightOffset";
}  // namespace value

// Defaults of REG_SZ values the driver reads and finds missing.
constexpr std::u16string_view kDefaultWorkingFolder = u"C:\\";
constexpr std::u16string_view kDefaultZoomOffset = u"0";

// ---- Resource files, in <WorkingFolder>\Resource\ ----

constexpr std::u16string_view kResourceFolder = u"Resource";
constexpr std::u16string_view kSnapshotFile = u"Image.DAT";
constexpr std::uint32_t kGammaFileBytes = 3 * 1024;         // <sensor code>.dat
constexpr int kLastPhotoFrame = 12;
constexpr int kLastEffect = 17;

// ---- The family of cameras ----

constexpr std::uint16_t kFamilyVendorId = 0x2E1A;

enum VariantFlags : std::uint32_t {
  kVariantNormal = 1,       // bit 0
  kVariantQvgaOnly = 2,     // bit 1: the 320 x 240-only camera
  kVariantMicrophone = 4,   // bit 2: a microphone function is present
};

struct FamilyCamera {
  std::uint16_t productId;
  bool qvgaOnly;
  bool microphone;
};

constexpr FamilyCamera kFamilyCameras[] = {
    {0x0301, false, false},
    {0x0302, false, false},
    {0x0303, true, false},   // the two 320 x 240-only cameras
    {0x0304, true, false},
    {0x0305, false, true},   // cameras with a microphone function
    {0x0306, false, true},
};

// The entry of a product id, or null for a product the table does not know.
constexpr const FamilyCamera* FindFamilyCamera(std::uint16_t productId) {
  for (const FamilyCamera& camera : kFamilyCameras) {
    if (camera.productId == productId) return &camera;
  }
  return nullptr;
}

}  // namespace zentrax
