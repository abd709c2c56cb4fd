#include "tests/e2e/wine.h"

#include <iomanip>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr const char* kProbe = VORN_WIN_DIR "/tests/e2e/windows/probe.exe";
constexpr const char* kExitFile = "exit.txt";

std::string Here(const char* name) { return fs::absolute(name); }

Command operator+(Command first, const Command& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A prefix is slow to make and large. So the tests share one drive, and copy only the registry.
void MakePrefix(const fs::path& prefix) {
    const fs::path shared = VORN_WINE_PREFIX;
    OutputOf({VORN_SCRIPT_DIR "/wine-prefix.sh", shared});
    fs::create_directories(prefix / "dosdevices");
    fs::create_directory_symlink(shared / "drive_c", prefix / "drive_c");
    fs::create_directory_symlink("../drive_c", prefix / "dosdevices/c:");
    fs::create_directory_symlink("/", prefix / "dosdevices/z:");
    for (const char* file : {"system.reg", "user.reg", "userdef.reg"})
        fs::copy(shared / file, prefix);
    WriteBlob(prefix / ".update-timestamp", Blob("disable\n"));
}

} // namespace

// Only PulseAudio may make a sound, so that the machine's own card is neither found nor heard.
Wine::Wine(const Desktop& desktop)
    : environment_{desktop.variable(),
                   "HOME=" + Here("."),
                   "TMPDIR=" + Here("."),
                   "XDG_RUNTIME_DIR=" + Here("."),
                   "WINEPREFIX=" + Here("prefix"),
                   "WINEDEBUG=-all",
                   "WINEDLLOVERRIDES=mscoree,mshtml,winealsa.drv,wineoss.drv=;ddraw=n,b",
                   "PULSE_SERVER=unix:" + Here("pulse.socket")} {
    MakePrefix("prefix");
    // It stays up between two programs, but not for long after a test that has crashed.
    OutputOf(environment_ + Command{"wineserver", "-p60"});
}

Wine::~Wine() {
    for (const char* order : {"--kill", "--wait"})
        Process(environment_ + Command{"wineserver", order}).ExitCode();
}

// The server kills a program that is slow to leave once it has finished, as happens on a busy
// machine. So no exit code of `wine` is believed, and the probe reports that of the program.
std::string Wine::Run(const Command& command) {
    Process(environment_ + Command{"wine"} + command, "printed.txt").ExitCode();
    return TextOf("printed.txt");
}

void Wine::Start(const std::string& command_line, const Command& settings) {
    fs::remove(kExitFile);
    program_.emplace(environment_ + settings + Command{"wine", kProbe, "run", command_line});
}

std::optional<int> Wine::ExitCode() {
    if (!program_->ExitCode() || TextOf(kExitFile).empty()) return std::nullopt;
    return std::stoi(TextOf(kExitFile));
}

void Wine::Import(const std::string& sections) {
    WriteBlob("import.reg", Blob("REGEDIT4\n" + sections + "\n"));
    Run({"reg", "import", "import.reg"});
}

void Wine::InstallBrowser() {
    fs::copy(kProbe, "browser.exe");
    Import("[-HKEY_CLASSES_ROOT\\https\\shell]\n[HKEY_CLASSES_ROOT\\https\\shell\\open\\command]\n"
           "@=\"Z:" +
           Here("browser.exe") + " open %1\"");
}

void Wine::PlugInSound() {
    const std::string rate = "rate=" + std::to_string(kSoundRate);
    sound_server_.emplace(
        environment_ +
        Command{"pulseaudio", "-n", "--exit-idle-time=-1", "--disable-shm", "--realtime=no",
                "--high-priority=no", "--log-level=error", "--use-pid-file=no",
                "--load=module-null-sink norewinds=1 format=s16le channels=2 " + rate,
                "--load=module-native-protocol-unix auth-anonymous=1 socket=" +
                    Here("pulse.socket")});
    Eventually([&] { return fs::exists("pulse.socket") || !sound_server_->Running(); });
    OutputOf(environment_ + Command{"pactl", "info"});
    recorder_.emplace(environment_ + Command{"parec", "--device=@DEFAULT_MONITOR@",
                                             "--format=s16le", "--channels=2", "--" + rate,
                                             "--latency-msec=20"},
                      kSoundFile);
    if (!Eventually([] { return !TextOf(kSoundFile).empty(); }))
        throw std::runtime_error("nothing is being recorded");
}

std::vector<TopWindow> Wine::Windows() {
    std::istringstream list(Run({kProbe, "list"}));
    std::vector<TopWindow> windows;
    bool is_control = false;
    Control c;
    while (list >> is_control >> c.handle >> std::quoted(c.text) >> c.checked >> c.enabled >>
           c.corner.x >> c.corner.y >> c.width >> c.height) {
        if (is_control)
            windows.back().controls.push_back(c);
        else
            windows.push_back({c, {}});
    }
    return windows;
}
