/*
 * Starts programs with fork and exec, polls for their end and reads back what they printed. Each
 * Process leads a process group of its own, which lets the destructor signal the program's
 * children as well. Running collects the ended child and keeps its exit code; ExitCode and the
 * destructor go by that.
 */
#include "tests/e2e/process.h"

#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Through env, which knows both the NAME=value words and the search path.
[[noreturn]] void Become(Command command, const std::string& output) {
    setpgid(0, 0);
    // Survives the execvp below, but the program's own children do not inherit it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    dup2(open("/dev/null", O_RDONLY | O_CLOEXEC), STDIN_FILENO);
    dup2(open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644), STDOUT_FILENO);
    command.insert(command.begin(), "env");
    std::vector<char*> words;
    for (std::string& word : command)
        words.push_back(word.data());
    words.push_back(nullptr);
    execvp(words[0], words.data());
    // Reached only when execvp fails; exit would run the handlers and flush the buffers copied
    // from the test.
    _exit(EXIT_FAILURE);
}

} // namespace

bool Eventually(const std::function<bool()>& condition, std::chrono::seconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(25ms);
    }
    return true;
}

Process::Process(const Command& command, const std::string& output) : id_(fork()) {
    if (id_ < 0) throw std::runtime_error("no process could be started");
    if (id_ == 0) Become(command, output);
    setpgid(id_, id_); // whichever of the two comes first
}

Process::~Process() {
    for (const int signal : {SIGTERM, SIGKILL}) {
        if (!Running()) return;
        kill(-id_, signal);
        ExitCode(5s);
    }
}

bool Process::Running() {
    int status = 0;
    // Once the child is collected, its id may go to another process, so a stored code stops
    // further waits. SIGKILL gives 128 + 9 = 137.
    if (!exit_code_ && waitpid(id_, &status, WNOHANG) == id_)
        exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return !exit_code_;
}

std::optional<int> Process::ExitCode(std::chrono::seconds patience) {
    Eventually([&] { return !Running(); }, patience);
    return exit_code_;
}

std::string OutputOf(const Command& command) {
    const std::string file = "output.txt";
    // A program that outlasts the patience gives no code, which is unequal to 0 and so throws too.
    if (Process(command, file).ExitCode() == 0) return TextOf(file);
    std::string complaint = "this has failed:";
    for (const std::string& word : command)
        complaint += " " + word;
    throw std::runtime_error(complaint);
}

std::string TextOf(const std::string& file) {
    std::ostringstream text;
    text << std::ifstream(file, std::ios::binary).rdbuf();
    return text.str();
}
