// A Windows of the test's own: a registry, a desktop and, if asked for, a sound card.
#pragma once

#include "tests/e2e/desktop.h"

struct Control {
    std::string handle, text;
    bool checked = false, enabled = false;
    Point corner; // of the client area
    int width = 0, height = 0;

    Point centre() const { return corner + Point{width / 2, height / 2}; }
};

struct TopWindow : Control {
    std::vector<Control> controls;
};

// It lives in the current folder, and takes all its programs with it when it goes.
class Wine {
public:
    static constexpr const char* kSoundFile = "sound.raw";
    static constexpr int kSoundRate = 44100;

    explicit Wine(const Desktop& desktop);
    ~Wine();

    // Runs a console program to its end and gives what it printed.
    std::string Run(const Command& command);

    // Starts the program under test. `settings` are NAME=value words.
    void Start(const std::string& command_line, const Command& settings);
    bool Running() { return program_->Running(); }

    // Waits for its end. Nothing if that does not come.
    std::optional<int> ExitCode();

    // Sections in the format of a .reg file.
    void Import(const std::string& sections);

    // Has the shell add every web address that it opens to opened.txt.
    void InstallBrowser();

    // From now on there is a wave-out device. What it plays is written to kSoundFile.
    void PlugInSound();

    // The visible ones, front to back.
    std::vector<TopWindow> Windows();

private:
    Command environment_;
    std::optional<Process> sound_server_, recorder_, program_;
};
