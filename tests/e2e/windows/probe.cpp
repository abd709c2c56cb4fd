// The tests' eyes and hands inside Windows.
//
//     probe list         the visible windows, each followed by its controls, one a line:
//                        control? handle "text" checked? enabled? x y width height (of the client)
//     probe run COMMAND  runs it, and writes its exit code to exit.txt
//     probe open WORD    a harmless browser, which adds the word to opened.txt

#include <windows.h>

#include <fstream>
#include <iomanip>
#include <iostream>

#include <fcntl.h>
#include <io.h>

namespace {

BOOL CALLBACK Describe(HWND window, LPARAM is_control) {
    if (!IsWindowVisible(window)) return TRUE;
    char text[1024]{};
    GetWindowTextA(window, text, sizeof text);
    const bool checked = is_control && SendMessageA(window, BM_GETCHECK, 0, 0) == BST_CHECKED;
    RECT area{};
    POINT corner{};
    GetClientRect(window, &area);
    ClientToScreen(window, &corner);
    std::cout << is_control << ' ' << window << ' ' << std::quoted(text) << ' ' << checked << ' '
              << (IsWindowEnabled(window) != 0) << ' ' << corner.x << ' ' << corner.y << ' '
              << area.right << ' ' << area.bottom << '\n';
    if (!is_control) EnumChildWindows(window, Describe, true);
    return TRUE;
}

int Run(char* command) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &child))
        return -1;
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD exit_code = 0;
    GetExitCodeProcess(child.hProcess, &exit_code);
    return static_cast<int>(exit_code);
}

} // namespace

int main(int argc, char** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    const std::string_view job = argc > 1 ? argv[1] : "";
    if (job == "list")
        EnumWindows(Describe, false);
    else if (job == "run" && argc == 3)
        std::ofstream("exit.txt") << Run(argv[2]);
    else if (job == "open" && argc == 3)
        std::ofstream("opened.txt", std::ios::app | std::ios::binary) << argv[2] << '\n';
    else
        return EXIT_FAILURE;
}
