#pragma once
// Resource ids of the monitors.

#define IDD_AUDIO_SPEED 109
#define IDC_SPEED_TRACKBAR 1000
#define IDC_AUDIO_DISABLE 1001
