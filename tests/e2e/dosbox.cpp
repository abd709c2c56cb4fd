#include "tests/e2e/dosbox.h"

#include <fstream>

namespace {

std::string Name(const char* kind, int n) { return kind + std::to_string(n) + ".TXT"; }

// DOS has no way to print a number, so each exit code that a program can give has its label.
std::string Batch(const std::vector<std::string>& lines) {
    std::string batch = "@echo off\r\n";
    const auto add = [&](std::initializer_list<std::string_view> words) {
        for (const std::string_view word : words)
            batch += word;
        batch += "\r\n";
    };
    for (int n = 1; n <= std::ssize(lines); ++n) {
        const std::string run = std::to_string(n), exit = Name("EXIT", n);
        add({lines[n - 1], " >", Name("OUT", n)});
        for (const std::string_view code : {"255", "1"})
            add({"if errorlevel ", code, " goto E", code, "_", run});
        add({"echo 0 >", exit});
        add({"goto N", run});
        for (const std::string_view code : {"255", "1"}) {
            add({":E", code, "_", run});
            add({"echo ", code, " >", exit});
            add({"goto N", run});
        }
        add({":N", run});
    }
    return batch;
}

} // namespace

// Sound goes into a file in real time, as SDL's disk driver writes it a buffer at a time. It takes
// a buffer of 1024 frames each 24 ms, a little less than DOSBox makes, which then drops the rest:
// any faster and the recording would have gaps that the program did not make.
DosBox::DosBox(const Desktop& desktop, Machine machine)
    : environment_{desktop.variable(),
                   "HOME=" + std::filesystem::absolute(".").string(),
                   "TMPDIR=" + std::filesystem::absolute(".").string(),
                   "XDG_RUNTIME_DIR=" + std::filesystem::absolute(".").string(),
                   "SDL_VIDEO_WINDOW_POS=0,0",
                   "SDL_AUDIODRIVER=disk",
                   std::string("SDL_DISKAUDIOFILE=") + kSoundFile,
                   "SDL_DISKAUDIODELAY=24"},
      machine_(std::move(machine)) {}

void DosBox::Run(const std::vector<std::string>& lines) {
    const char* managers = machine_.memory_managers ? "true" : "false";
    for (int n = 1; n <= std::ssize(lines); ++n)
        for (const char* kind : {"OUT", "EXIT"})
            std::filesystem::remove(Name(kind, n)); // of a box before this one
    WriteBlob("RUN.BAT", Blob(Batch(lines)));
    std::ofstream("dosbox.conf", std::ios::binary)
        << "[sdl]\noutput=surface\n"
        << "[render]\nframeskip=0\naspect=false\nscaler=none\n"
        << "[dosbox]\nmachine=" << machine_.video << "\nmemsize=" << machine_.megabytes << "\n"
        << "[mixer]\nrate=" << kSoundRate << "\nblocksize=1024\n"
        << "[sblaster]\nsbtype=" << machine_.card << "\nirq=" << machine_.card_irq << "\n"
        << "[speaker]\npcspeaker=false\n"
        << "[dos]\nxms=" << managers << "\nems=" << managers << "\n"
        << "[autoexec]\nmount c .\nc:\ncall RUN.BAT\nexit\n";
    Command command = environment_;
    command.insert(command.end(), {"dosbox", "-conf", "dosbox.conf", "-noconsole"});
    box_.emplace(command);
}

std::string DosBox::Printed(int n) {
    std::string text = TextOf(Name("OUT", n));
    std::erase(text, '\r');
    return text;
}

std::optional<int> DosBox::ExitCode(int n) {
    std::optional<int> code;
    Eventually([&] {
        if (const std::string text = TextOf(Name("EXIT", n)); !text.empty()) code = std::stoi(text);
        return code || !box_->Running();
    });
    return code;
}

bool DosBox::Closes() { return box_->ExitCode().has_value(); }
