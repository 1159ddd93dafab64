/*
 * Takes the process from command line to exit code. kaelinfo_main calls InitTool, dispatches the
 * run mode unless help, examples or the version was asked for, then cleans up and computes the
 * exit word. InitTool works in a fixed order: messaging, parsing, display, then the administrator,
 * console and chipset checks, since later steps use the options and report through messaging. Its
 * failures leave through errorExit, which does the clean-up itself. The yes/no and overwrite
 * helpers at the end stand apart from this path.
 */
#include "app/startup.h"

#include <cstdio>
#include <cstring>

#include "app/cmdline_parser.h"
#include "app/cmdline_tables.h"
#include "app/run_mode.h"
#include "app/tool_info.h"
#include "engine/chipset_id.h"
#include "engine/devenum.h"
#include "foundation/catalogue.h"
#include "foundation/display.h"
#include "foundation/fileio.h"
#include "foundation/memutils.h"
#include "foundation/messaging.h"
#include "platform/os_services.h"

namespace {

constexpr uint32_t STR_CTRL_HANDLER_FAILED = 71;
constexpr uint32_t STR_OVERWRITE_QUESTION = 83;
constexpr uint32_t STR_WILL_OVERWRITE = 84;
constexpr uint32_t STR_ASSUMED_YES = 834;

constexpr WarningId WARN_INVALID_RESPONSE = 13;
constexpr WarningId WARN_FILE_EXISTS = 29;

constexpr size_t kSupportTextSize = 100;
constexpr size_t kAnswerRoom = 5;

void releaseHardwareAccess() {
    pciAccess_releaseMapping();
    pciAccess_releaseHandle();
}

// Clean-up of a start-up that ended with status s; returns the exit status word.
uint32_t errorExit(StartupHooks* hooks, StatusCode s) {
    // The word is fixed before the clean-up, so nothing the hook or the release reports can change
    // the exit status.
    uint32_t word = ComputeExitStatus(s);
    if (hooks && hooks->cleanup) hooks->cleanup();
    releaseHardwareAccess();
    return word;
}

void printError(StatusCode s) { messaging_printMessage(nullptr, MSG_ERROR, s); }

// A chipset check that failed with s: error s and, unless s is 623, error 623 too.
StatusCode chipsetCheckFailed(StatusCode s) {
    printError(s);
    if (s != STATUS_UNKNOWN_PLATFORM) {
        printError(STATUS_UNKNOWN_PLATFORM);
        s = STATUS_UNKNOWN_PLATFORM;
    }
    return s;
}

}  // namespace

uint32_t InitTool(uint32_t argc, char** argv, StartupHooks* hooks, CommandLineResult* result) {
    ErrorRecord record{};
    messaging_init(&record);

    RegisterParserTables(g_parameterTable, g_subParameterTable, kProgramFileName, g_headRows,
                         g_noteRows, g_exampleRows);
    CommandLineResult parsed = ParseCommandLine(argc, argv, g_ruleSequences, 0, kToolTitle);
    if (result) *result = parsed;

    // Has to follow the parsing, which fills g_toolOptions; the same holds for the output file and
    // page options given to display_init.
    messaging_configureType(&record, MSG_VERBOSE, g_toolOptions.verbose);

    StatusCode s = display_init(&record, g_toolOptions.outputFileName, 0, g_toolOptions.page);
    if (s != STATUS_SUCCESS) {
        PrintBanner(kToolTitle);
        printError(s);
        return errorExit(hooks, s);
    }

    uint32_t flags = cmdline_flags(parsed);
    if (!(flags & CMDLINE_VALID)) {
        printError(STATUS_INVALID_COMMAND_LINE);
        return errorExit(hooks, STATUS_INVALID_COMMAND_LINE);
    }
    if (flags & (CMDLINE_HELP | CMDLINE_EXAMPLES)) return 0;

    PrintBanner(kToolTitle);
    // The banner is the whole output of the version mode, so it ends here and needs neither
    // administrator rights nor a supported chipset.
    if (cmdline_ruleId(parsed) == RUNMODE_VERSION) return 0;

    if (isUserAdmin() == 0) {
        printError(STATUS_NOT_ADMIN);
        return errorExit(hooks, STATUS_NOT_ADMIN);
    }

    const os::WCHAR empty[] = {0};
    os::api().SetDllDirectoryW(empty);
    // Limits the default DLL search to System32 for later loads that do not choose their own
    // search path. It therefore comes before the chipset check and the init hook.
    os::api().SetDefaultDllDirectories(os::LOAD_LIBRARY_SEARCH_SYSTEM32);

    // A missing handler costs only the release on Ctrl+C or close, so the run goes on.
    if (!os::api().SetConsoleCtrlHandler(ConsoleCtrlHandler, os::TRUE_))
        messaging_printMessage(nullptr, MSG_VERBOSE, STR_CTRL_HANDLER_FAILED);

    uint32_t supported = 0;
    s = chipset_isSupportedType(&supported);
    if (s != STATUS_SUCCESS) return errorExit(hooks, chipsetCheckFailed(s));
    if (!supported) {
        char text[kSupportTextSize] = {};
        s = chipset_formatSupportMessage(text, sizeof text);
        if (s != STATUS_SUCCESS) return errorExit(hooks, chipsetCheckFailed(s));
        messaging_printMessage(nullptr, MSG_ERROR, STATUS_UNSUPPORTED_PLATFORM, text);
        return errorExit(hooks, STATUS_UNSUPPORTED_PLATFORM);
    }

    if (hooks && hooks->init) {
        s = hooks->init();
        if (s != STATUS_SUCCESS) return errorExit(hooks, s);
    }
    return 0;
}

void CleanupTool(StartupHooks* hooks) {
    if (hooks && hooks->cleanup) hooks->cleanup();
    releaseHardwareAccess();
}

// Releases the mapping before the handle, then returns FALSE_ so that Windows passes the event to
// the next handler, by default the one that ends the process.
os::BOOL ConsoleCtrlHandler(os::DWORD) {
    releaseHardwareAccess();
    return os::FALSE_;
}

// The first recorded error outranks runStatus, which decides only when no error was recorded.
// Status 623 (0x26F), for example, gives 0x26F00 with the exit-code byte in the low bits. The
// warning flag matters only when both statuses are success.
ExitStatusWord ComputeExitStatus(StatusCode runStatus) {
    uint32_t d = messaging_getFirstError();
    if (d == STATUS_SUCCESS && runStatus == STATUS_SUCCESS) return messaging_getWarningFlag() == 1 ? 2 : 0;
    if (d == STATUS_SUCCESS) d = runStatus;
    return (d << 8) | getStatusExitCode(d);
}

int kaelinfo_main(int argc, char** argv) {
    timeutils_markProcessStart();
    StartupHooks hooks = {};
    CommandLineResult result = 0;
    uint32_t word = InitTool(static_cast<uint32_t>(argc), argv, &hooks, &result);
    // A non-zero word comes from errorExit, which has already cleaned up, so CleanupTool is not
    // called again.
    if (word != 0) return static_cast<int>(word);

    StatusCode runStatus = STATUS_SUCCESS;
    uint32_t flags = cmdline_flags(result);
    uint32_t mode = cmdline_ruleId(result);
    // InitTool also returns 0 after help, examples or the version, so these are sorted out again
    // here; they skip the dispatch but still reach CleanupTool.
    if (!(flags & (CMDLINE_HELP | CMDLINE_EXAMPLES)) && mode != RUNMODE_VERSION)
        runStatus = DispatchRunMode(mode);

    CleanupTool(&hooks);
    return static_cast<int>(ComputeExitStatus(runStatus));
}

// Sets answer to 1 for yes and 2 for no, and repeats the question until it gets one of them. "y"
// is yes, an empty line is no, and "yes" keeps three characters and brings the warning and a new
// prompt.
StatusCode AskYesNo(const char* question, uint32_t* answer, uint32_t assumeYes) {
    if (!question || !answer) return STATUS_INTERNAL;
    if (assumeYes) {
        messaging_printMessage(nullptr, MSG_NORMAL, STR_ASSUMED_YES);
        *answer = 1;
        return STATUS_SUCCESS;
    }
    FILE* in = os::api().StdStream(0);
    for (;;) {
        messaging_printMessage(nullptr, MSG_WARNING, WARN_YES_NO_PROMPT, question);
        char line[kAnswerRoom + 1] = {};
        size_t kept = 0;
        bool overLong = false;
        for (;;) {
            int c = in ? std::fgetc(in) : EOF;
            // Reading on to the line end, even past the room in line, keeps leftover characters
            // from answering the next prompt. End of input or a missing stream yields an empty
            // line, which counts as no and ends the loop.
            if (c == EOF || c == '\n') break;
            if (kept < kAnswerRoom) line[kept++] = static_cast<char>(c);
            else overLong = true;
        }
        if (!overLong && kept <= 1) {
            char c = kept == 1 ? line[0] : '\0';
            if (c == 'Y' || c == 'y') {
                *answer = 1;
                return STATUS_SUCCESS;
            }
            if (c == 'N' || c == 'n' || c == '\r' || c == '\0') {
                *answer = 2;
                return STATUS_SUCCESS;
            }
        }
        messaging_printMessage(nullptr, MSG_WARNING, WARN_INVALID_RESPONSE);
    }
}

// A file that does not exist needs no question and returns success; a failed check returns its own
// status.
StatusCode ConfirmOverwriteFile(const char* path, uint32_t assumeYes) {
    int exists = 0;
    StatusCode s = fileio_checkFile(path, &exists);
    if (s != STATUS_SUCCESS || !exists) return s;
    messaging_printMessage(nullptr, MSG_WARNING_NOCOUNT, WARN_FILE_EXISTS, path);
    uint32_t answer = 0;
    if (assumeYes) {
        messaging_printMessage(nullptr, MSG_NORMAL, STR_ASSUMED_YES);
        answer = 1;
    } else {
        // The status is not looked at: if the question fails, answer stays 0 and is treated as a
        // refusal.
        AskYesNo(getString(STR_OVERWRITE_QUESTION), &answer, 0);
    }
    if (answer != 1) {
        if (messaging_getLastError() != STATUS_USER_CANCELLED) printError(STATUS_USER_CANCELLED);
        return STATUS_USER_CANCELLED;
    }
    messaging_printMessage(nullptr, MSG_VERBOSE, STR_WILL_OVERWRITE);
    return STATUS_SUCCESS;
}

// Writes found only when a non-zero byte turns up, so the caller must clear it first; a count of 0
// leaves it untouched.
StatusCode HasNonZeroByte(const uint8_t* data, size_t count, uint32_t* found) {
    if (!data || !found) return STATUS_INTERNAL;
    for (size_t i = 0; i < count; ++i) {
        if (data[i] != 0) {
            *found = 1;
            break;
        }
    }
    return STATUS_SUCCESS;
}

StatusCode returnZero() { return STATUS_SUCCESS; }
StatusCode returnZeroToo() { return STATUS_SUCCESS; }
