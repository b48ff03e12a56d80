// Identifiers of the main dialog and its controls. Plain #defines so that the
// resource compiler can read this file as well as C++.
#pragma once

#define IDD_MAIN 129

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
#ifndef IDCANCEL
#define IDCANCEL 2
#endif

#define IDC_PORT_LIST 1000
#define IDC_READ_VERSION 1001
#define IDC_READ_CONFIG 1002
#define IDC_WRITE_CONFIG 1003
#define IDC_SAVE 1004
#define IDC_LOAD 1005
#define IDC_STATUS 1006
#define IDC_MORSE_TEXT 1007
#define IDC_MORSE_SPEED 1008
#define IDC_MORSE_TONE 1009
#define IDC_TONE_SPEED 1010
#define IDC_TONES_DURATION 1011
#define IDC_LOOP_TIME 1012
#define IDC_TX_FREQUENCY 1013
#define IDC_CALIBRATION 1014
#define IDC_TONES 1015
#define IDC_ENABLE_LED 1016
#define IDC_PRE_TONES_DELAY 1017
#define IDC_RX_FREQUENCY 1018
#define IDC_RANDOM_TONES 1019
#define IDC_RANDOM_SPEED 1020
#define IDC_RANDOM_MORSE 1021
#define IDC_AUTO_START 1022
#define IDC_UNLOCK_CODE 1023
#define IDC_INITIAL_DELAY 1024
#define IDC_TOTAL_RUNTIME 1025
#define IDC_DISABLE_RX 1026
