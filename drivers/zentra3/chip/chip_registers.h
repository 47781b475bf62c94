#pragma once
// The bridge chip's register map as far as the driver uses it, and the vendor requests that
// reach the registers.
#include <cstdint>

namespace zentrax::chip {

// Vendor requests on the default pipe.
constexpr std::uint8_t kRequestReadRegister = 0x0D;   // in, value 0, index = register, 1 byte
constexpr std::uint8_t kRequestWriteRegister = 0x0E;  // out, value = byte, index = register
constexpr std::uint8_t kRequestCustomRead = 0x03;     // in, value 0, index 0x0E, 2 bytes
constexpr std::uint16_t kCustomReadIndex = 0x0E;

constexpr std::uint8_t kStreamOn = 0x21;           // 1 on, 0 off (also off during gamma uploads)
constexpr std::uint8_t kAlternateSetting = 0x22;   // the alternate interface setting in use
constexpr std::uint8_t kVariant = 0x27;            // 0x11 normal camera, 0x01 320 x 240-only
constexpr std::uint8_t kSensorInterface4 = 0xA4;   // sensor interface; bit 0 also lets the gamma memory act
constexpr std::uint8_t kGammaControl = 0xA6;       // 0 curves in use, 1 loading a curve, 2 curves bypassed
constexpr std::uint8_t kGammaLoad = 0xA7;          // cleared before the curves are loaded
constexpr std::uint8_t kSensorPower = 0xAB;        // bit 4: 0 = powered
// Edge enhancement.
constexpr std::uint8_t kEdgeSwitch6 = 0xB0;
constexpr std::uint8_t kEdgeLevels9And10 = 0xB1;
constexpr std::uint8_t kEdgeLevels11And12 = 0xB2;
constexpr std::uint8_t kEdgeLevels7And8 = 0xB6;    // with switches 04 and 05
constexpr std::uint8_t kEdgeMain = 0xB7;           // level 03, switches 00 and 01
constexpr std::uint8_t kEdgeMainLevels = 0xB8;     // levels 00, 01, 02
constexpr std::uint8_t kEdgeLevel15 = 0xBC;
constexpr std::uint8_t kEdgeLevel16 = 0xBD;
constexpr std::uint8_t kEdgeSecond = 0xBE;         // level 04, switches 02 and 03
constexpr std::uint8_t kEdgeLevels5And6 = 0xBF;
// White-balance gains, 64 = 1.
constexpr std::uint8_t kGainRed = 0xB3;
constexpr std::uint8_t kGainBlue = 0xB5;
constexpr std::uint8_t kQuality = 0xB9;            // bits 0..3 step, 4 drop trigger, 5..7 count
constexpr std::uint8_t kQualityTarget = 0xBA;      // bits 0..3

// The sensor-bus bridge.
constexpr std::uint8_t kBridgeControl = 0xC1;      // written: 0 clear, 1 write, 2 read, 4 sync write
constexpr std::uint8_t kBridgeAddress = 0xC2;
constexpr std::uint8_t kBridgeRegister = 0xC3;
constexpr std::uint8_t kBridgeData0 = 0xC4;        // 0xC4..0xC6 sent
constexpr std::uint8_t kBridgeReceived0 = 0xC7;    // 0xC7, 0xC8 received

// The port: buttons (read, 0 = pressed), power switch, sensor lines and the LED.
constexpr std::uint8_t kPort = 0xCC;
constexpr std::uint8_t kPortSnapshotButton = 0x80;
constexpr std::uint8_t kPortPowerSwitch = 0x40;    // written; read it is the zoom button
constexpr std::uint8_t kPortZoomButton = 0x40;
constexpr std::uint8_t kPortSensorReset = 0x20;
constexpr std::uint8_t kPortPowerDown = 0x08;
constexpr std::uint8_t kPortLed = 0x04;
constexpr std::uint8_t kSensorPowerOff = 0x10;     // in kSensorPower

constexpr std::uint8_t kAudioSpeed = 0xFA;         // microphone sampling speed

}  // namespace zentrax::chip
