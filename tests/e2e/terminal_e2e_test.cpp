// The Linux terminal after a run: with the tool's standard streams on a pseudo-terminal, the last
// escape sequence it writes puts the terminal's own colours back, however the run ends.
#ifndef _WIN32

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "tests/e2e/e2e_support.h"

namespace {

using kaeltest::TempFile;

const char kReset[] = "\x1b[0m";

struct TerminalRun {
    std::string out;    // everything the terminal received
    int status = -1;    // as waitpid gives it
    termios mode{};     // the terminal's mode once the run has ended
};

// A step of the user at the terminal: sees the output so far and may type on the terminal's
// master side or signal the tool; returns true once it has acted.
using UserStep = std::function<bool(const std::string& out, int master, pid_t tool)>;

// Runs the tool with its standard streams on a new 80 x 24 pseudo-terminal, on the machine of
// profileJson (empty: the embedded default). A run that has not ended after 30 s is killed.
TerminalRun runOnTerminal(const std::vector<std::string>& args, const std::string& profileJson,
                          const UserStep& step = {}) {
    TerminalRun run;
    std::unique_ptr<TempFile> profile;
    if (!profileJson.empty()) profile = std::make_unique<TempFile>(profileJson);
    std::vector<char*> argv{const_cast<char*>(KAEL_TOOL_PATH)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    int master = -1;
    std::fflush(nullptr);
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
        const rlimit noCore{0, 0};   // SIGQUIT leaves no core file behind
        setrlimit(RLIMIT_CORE, &noCore);
        if (profile) setenv("KAELINFO_SIM_PROFILE", profile->path().c_str(), 1);
        else unsetenv("KAELINFO_SIM_PROFILE");
        execv(KAEL_TOOL_PATH, argv.data());
        _exit(127);
    }
    if (pid < 0) {
        ADD_FAILURE() << "forkpty failed";
        return run;
    }
    bool acted = !step;
    bool closed = false;
    for (int waited = 0; !closed && waited < 30000;) {
        if (!acted) acted = step(run.out, master, pid);
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 20) == 0) {
            waited += 20;
            continue;
        }
        char buffer[4096];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0) run.out.append(buffer, static_cast<size_t>(n));
        else closed = true;   // EIO: the tool has closed the terminal
    }
    if (!closed) {
        ADD_FAILURE() << "the run did not end:\n" << run.out;
        kill(pid, SIGKILL);
    }
    waitpid(pid, &run.status, 0);
    tcgetattr(master, &run.mode);
    close(master);
    return run;
}

// The last escape sequence of the text, from its ESC to its final byte.
std::string lastEscape(const std::string& text) {
    const size_t at = text.rfind('\x1b');
    if (at == std::string::npos) return "";
    size_t end = at + 2;
    while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7E)) ++end;
    return text.substr(at, end + 1 - at);
}

void expectColoursRestored(const TerminalRun& run) {
    EXPECT_NE(run.out.find("\x1b[0;97;49m"), std::string::npos) << "no colour was set:\n" << run.out;
    EXPECT_EQ(lastEscape(run.out), kReset) << run.out;
}

TEST(TerminalE2e, ColoursRestoredWhenTheRunEnds) {
    struct Case {
        std::vector<std::string> args;
        const char* profile;   // of tests/e2e/profiles, or "" for the default machine
        int exitCode;
    } const cases[] = {
        {{"-VER"}, "", 0},
        {{"-NOSUCHOPTION"}, "", 0x0C},                        // error 37 at start-up
        {{}, "recovery", 0x0A},                               // error 280 in the report
    };
    for (const Case& c : cases) {
        const TerminalRun run = runOnTerminal(c.args, *c.profile ? kaeltest::profile(c.profile) : "");
        ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
        EXPECT_EQ(WEXITSTATUS(run.status), c.exitCode);
        expectColoursRestored(run);
    }
}

// True once the paging prompt is shown and its key is read raw (no SIGINT from Ctrl+C).
bool atThePagingPrompt(const std::string& out, int master) {
    termios mode{};
    return out.find(getString(STR_PAGE_PROMPT)) != std::string::npos &&
           tcgetattr(master, &mode) == 0 && !(mode.c_lflag & ISIG);
}

TEST(TerminalE2e, CtrlCAtThePagingPromptRestoresColours) {
    const std::string prompt = getString(STR_PAGE_PROMPT);
    const TerminalRun run = runOnTerminal({"-PAGE"}, "", [](const std::string& out, int master, pid_t) {
        return atThePagingPrompt(out, master) && write(master, "\x03", 1) == 1;
    });
    ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    expectColoursRestored(run);
    EXPECT_EQ(run.out.find(prompt), run.out.rfind(prompt)) << "went on past the first prompt";
}

// What kill, timeout or a closed terminal send: the tool still ends by the signal, with the
// terminal's colours and line mode back.
TEST(TerminalE2e, EndingSignalsAtThePagingPromptRestoreTheTerminal) {
    for (const int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        const TerminalRun run =
            runOnTerminal({"-PAGE"}, "", [sig](const std::string& out, int master, pid_t tool) {
                return atThePagingPrompt(out, master) && kill(tool, sig) == 0;
            });
        ASSERT_TRUE(WIFSIGNALED(run.status)) << run.status;
        EXPECT_EQ(WTERMSIG(run.status), sig);
        expectColoursRestored(run);
        EXPECT_EQ(run.mode.c_lflag & (ICANON | ECHO | ISIG), tcflag_t{ICANON | ECHO | ISIG});
    }
}

TEST(TerminalE2e, SigintDuringARunRestoresColours) {
    // Real time and an HCI reply that never comes: the run waits after the banner until Ctrl+C.
    const char* const waiting = R"({"base": "default", "clock": {"virtual": false},
        "driver": {"messageFaults": [{"kind": "readTimeout"}]}})";
    const TerminalRun run = runOnTerminal({}, waiting, [](const std::string& out, int master, pid_t) {
        return out.find('\x1b') != std::string::npos && write(master, "\x03", 1) == 1;
    });
    ASSERT_TRUE(WIFSIGNALED(run.status)) << run.status;
    EXPECT_EQ(WTERMSIG(run.status), SIGINT);
    expectColoursRestored(run);
}

}  // namespace

#endif
