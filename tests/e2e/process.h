// Other programs, and waiting for what they do.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// How long anything may take on a machine that is very busy.
constexpr std::chrono::seconds kPatience{90};

// Asks again and again. False when the patience has run out.
bool Eventually(const std::function<bool()>& condition, std::chrono::seconds patience = kPatience);

// A program and its arguments. Words of the form NAME=value before it set its environment.
using Command = std::vector<std::string>;

// A program that runs in the current folder, and outlives neither this object nor the test.
class Process {
public:
    // Its standard output goes to the file named; its complaints go among the test's own.
    explicit Process(const Command& command, const std::string& output = "/dev/null");
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    bool Running();

    // Waits for the end: the exit code, 128 + a signal's number, or nothing if it does not come.
    std::optional<int> ExitCode(std::chrono::seconds patience = kPatience);

private:
    int id_;
    std::optional<int> exit_code_;
};

// Runs a program to its end and gives what it printed. Throws unless it succeeds.
std::string OutputOf(const Command& command);

// Empty while there is no such file.
std::string TextOf(const std::string& file);
