/*
 * Reads four settings from the registry into shared integers, offers them in a dialog and writes
 * them back. The dialog procedure changes those integers at once on a click, so ShowSettings must
 * have set the controls to match them first. SetupDialog pumps messages itself until the procedure
 * records OK or Cancel in setup_result. The splash picture goes through the same OpenDialog, but
 * no loop here waits for it.
 */
#include "win/setup.h"

#include <array>
#include <utility>

#include "app/music.h"
#include "win/resource.h"
#include "win/window.h"

namespace {

constexpr const char* kRegistryKey = "Software\\VoRN\\VoRN";

struct Setting {
    const char* name;
    int* variable;
};
constexpr std::array<Setting, 4> kSettings{
    {{"Show setup", &show_setup}, {"bpp", &bpp}, {"windowed", &windowed}, {"sound", &sound}}};

// The values are the button ids themselves, so SetupDialogProc can cast the id it receives.
// kRunning is 0, which is also what the static setup_result starts as.
enum class SetupResult { kRunning, kStart = IDOK, kCancel = IDCANCEL };

SetupResult setup_result;
HWND splash_window;

// A value that is absent, or longer than four bytes, makes the query fail, and the variable keeps
// what it had.
void QueryRegValue(HKEY key, int* variable, const char* name) {
    int value = 0;
    DWORD size = sizeof value;
    if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) ==
        ERROR_SUCCESS)
        *variable = value;
}

void SetRegValue(HKEY key, int value, const char* name) {
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// A window takes the desktop's depth, so there is none to choose.
void ChooseWindowed(HWND dialog, bool in_a_window) {
    windowed = in_a_window;
    // Only the controls are disabled. bpp keeps its value for a return to full screen.
    for (const int id : {IDC_16_BIT, IDC_32_BIT})
        EnableWindow(GetDlgItem(dialog, id), !in_a_window);
}

INT_PTR CALLBACK SetupDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM /*lparam*/) {
    if (message != WM_COMMAND) return message == WM_INITDIALOG;
    switch (const int id = LOWORD(wparam)) {
    case IDOK:
    case IDCANCEL:
        setup_result = static_cast<SetupResult>(id);
        // The dialog is modeless, so it is ended with DestroyWindow, not EndDialog.
        DestroyWindow(dialog);
        return TRUE;
    case IDC_FULL_SCREEN:
    case IDC_WINDOWED: ChooseWindowed(dialog, id == IDC_WINDOWED); break;
    case IDC_16_BIT: bpp = 16; break;
    case IDC_32_BIT: bpp = 32; break;
    // Flips the variable without asking the box for its state; the two agree because ShowSettings
    // started them alike.
    case IDC_SHOW_SETUP: show_setup = !show_setup; break;
    case IDC_SOUND: sound = !sound; break;
    default: break;
    }
    return FALSE;
}

INT_PTR CALLBACK SplashDialogProc(HWND /*dialog*/, UINT /*message*/, WPARAM /*wparam*/,
                                  LPARAM /*lparam*/) {
    return FALSE;
}

// In the middle of the screen. Null when it cannot be made.
HWND OpenDialog(HINSTANCE instance, int show, int id, DLGPROC procedure) {
    HWND dialog = CreateDialogParamA(instance, MAKEINTRESOURCEA(id), nullptr, procedure, 0);
    if (!dialog) return nullptr;
    RECT frame{};
    GetWindowRect(dialog, &frame);
    // The same size twice: the dialog is centred without being resized.
    CentreWindow(dialog, SizeOf(frame), SizeOf(frame));
    ShowWindow(dialog, show);
    return dialog;
}

// A bpp other than 16 or 32 leaves both depth buttons unchecked.
void ShowSettings(HWND dialog) {
    CheckDlgButton(dialog, IDC_16_BIT, bpp == 16);
    CheckDlgButton(dialog, IDC_32_BIT, bpp == 32);
    CheckDlgButton(dialog, windowed ? IDC_WINDOWED : IDC_FULL_SCREEN, BST_CHECKED);
    // Greys the depth buttons to match, and turns any nonzero stored value into 1.
    ChooseWindowed(dialog, windowed);
    CheckDlgButton(dialog, IDC_SHOW_SETUP, show_setup != 0);
    CheckDlgButton(dialog, IDC_SOUND, sound != 0);
}

} // namespace

// Defaults come first, so they stand when the key cannot be opened or lacks a value.
void ReadSetup() {
    show_setup = 1;
    bpp = 32;
    windowed = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRegistryKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return;
    for (const Setting& setting : kSettings)
        QueryRegValue(key, setting.variable, setting.name);
    RegCloseKey(key);
}

void WriteSetup() {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kRegistryKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    for (const Setting& setting : kSettings)
        SetRegValue(key, *setting.variable, setting.name);
    RegCloseKey(key);
}

bool SetupDialog(HINSTANCE instance, int show, bool force) {
    ReadSetup();
    // Overrides the stored choice, so the box appears ticked, and OK stores 1 unless the reader
    // clears it.
    if (force) show_setup = 1;
    if (!show_setup) return true;

    HWND dialog = OpenDialog(instance, show, IDD_SETUP, SetupDialogProc);
    if (!dialog) return true; // the stored settings will do
    ShowSettings(dialog);
    while (setup_result == SetupResult::kRunning && HandleNextMessage()) {
    }
    if (setup_result == SetupResult::kCancel) return false;

    // Cancel has returned by now, so the registry keeps its old values although the variables may
    // have changed.
    WriteSetup();
    sfx_enabled = music_enabled = sound != 0;
    return true;
}

void ShowSplash(HINSTANCE instance, int show) {
    splash_window = OpenDialog(instance, show, IDD_SPLASH, SplashDialogProc);
}

void HideSplash() {
    // The handle is cleared as it is used, so a second call does nothing.
    if (splash_window) DestroyWindow(std::exchange(splash_window, nullptr));
}
