// The numbers of the resources and of the setup dialog's controls.
#pragma once

#define IDD_SETUP 101
#define IDI_VORN 102
#define IDD_SPLASH 105
#define IDB_SPLASH 110

#define IDC_FULL_SCREEN 1000
#define IDC_WINDOWED 1001
#define IDC_16_BIT 1003
#define IDC_32_BIT 1004
#define IDC_SHOW_SETUP 1010
#define IDC_SOUND 1012
