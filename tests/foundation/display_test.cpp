#include <gtest/gtest.h>

#include <string>

#include "foundation/catalogue.h"
#include "foundation/display.h"
#include "foundation/messaging.h"
#include "tests/foundation/fake_os.h"

namespace {

const std::string kPrompt = "- Press Enter key to continue -";

class Display : public ::testing::Test {
protected:
    void SetUp() override { fake::install(); }
    void TearDown() override { fake::uninstall(); }
    // Paging display at `position` on the console's screen.
    static void pagingAt(uint64_t position) {
        ASSERT_EQ(display_init(nullptr, "", 0, 1), 0u);
        if (position) {
            std::string filler(position, 'f');
            ASSERT_EQ(checkFullScreenForPause(nullptr, filler.c_str()), 0u);
        }
        fake::clearOutput();
    }
};

TEST_F(Display, CellModelPerText) {
    struct Case { uint64_t start; const char* text; uint64_t end; };
    const Case cases[] = {
        {0, "\n", 80},
        {0, "0123456789012345678901234567890123456789012345678901234567890123456789012345678\n", 80},
        {0, "01234567890123456789012345678901234567890123456789012345678901234567890123456789\n", 160},
        {0, "abc", 3},
        {5, "ab\ncd", 82},
        {0, "\n\n\n", 240},
        {10, "", 10},
        {85, "xy\r", 80},        // back to the start of the row
        {160, "\r", 80},         // at a row start: the row before
        {0, "\r", 0},
        {3, "ab\rcd\n", 80},
    };
    for (const auto& c : cases) {
        display_reset();
        pagingAt(c.start);
        EXPECT_EQ(checkFullScreenForPause(nullptr, c.text), 0u);
        EXPECT_EQ(display_getScreen().position, c.end) << c.start << " " << c.text;
        EXPECT_EQ(fake::stdoutText(), "");
    }
}

TEST_F(Display, PausesBeforeATextThatRunsPastTheScreen) {
    pagingAt(1900);
    DisplayScreen screen = display_getScreen();
    EXPECT_EQ(screen.columns, 80u);
    EXPECT_EQ(screen.rows, 24u);
    EXPECT_EQ(screen.capacity, 1920u);
    std::string text(100, 't');
    EXPECT_EQ(checkFullScreenForPause(nullptr, text.c_str()), 0u);
    EXPECT_EQ(fake::stdoutText(), kPrompt + "\n");  // no empty lines: the screen is full
    EXPECT_EQ(fake::console().keyReads, 1);
    EXPECT_EQ(display_getScreen().position, 100u);
}

TEST_F(Display, FillsTheRestOfTheScreenWithEmptyLines) {
    pagingAt(1000);  // rows 0-12 used, 13 of 24 rows
    std::string text(1000, 't');
    EXPECT_EQ(checkFullScreenForPause(nullptr, text.c_str()), 0u);
    EXPECT_EQ(fake::stdoutText(), std::string(11, '\n') + kPrompt + "\n");
}

TEST_F(Display, TextEndingExactlyAtCapacityDoesNotPause) {
    pagingAt(1900);
    EXPECT_EQ(checkFullScreenForPause(nullptr, std::string(20, 'e').c_str()), 0u);
    EXPECT_EQ(fake::console().keyReads, 0);
    EXPECT_EQ(display_getScreen().position, 1920u);
    EXPECT_EQ(checkFullScreenForPause(nullptr, "x"), 0u);
    EXPECT_EQ(fake::console().keyReads, 1);
    EXPECT_EQ(display_getScreen().position, 1u);
}

TEST_F(Display, ScreenSizeComesFromTheConsoleOrDefaults) {
    struct Case { bool info; int16_t width; int16_t bottom; uint32_t columns; uint32_t rows; };
    const Case cases[] = {
        {true, 120, 40, 120, 40},
        {false, 120, 40, 80, 24},
        {true, 0, 40, 80, 24},    // no width: never divide by zero
        {true, 100, 0, 80, 24},   // one-line window: not a pause per message
    };
    for (const auto& c : cases) {
        display_reset();
        fake::console().infoOk = c.info;
        fake::console().width = c.width;
        fake::console().windowBottom = c.bottom;
        ASSERT_EQ(display_init(nullptr, "", 0, 1), 0u);
        EXPECT_EQ(checkFullScreenForPause(nullptr, "a\n"), 0u);
        EXPECT_EQ(display_getScreen().columns, c.columns);
        EXPECT_EQ(display_getScreen().rows, c.rows);
        EXPECT_EQ(display_getScreen().capacity, c.columns * c.rows);
        EXPECT_EQ(fake::console().keyReads, 0);
    }
}

TEST_F(Display, CtrlCAtThePromptEndsWithExitCodeOneAndKeepsTheCopyFile) {
    const char* copy = "display_ctrlc_copy.txt";
    ASSERT_EQ(messaging_init(nullptr), 0u);
    ASSERT_EQ(display_init(nullptr, copy, 0, 1), 0u);
    std::string screenful(1919, 's');
    EXPECT_EQ(messaging_printMessage(nullptr, MSG_NORMAL, 860, screenful.c_str()), 0u);
    fake::console().keys = {3};
    messaging_printMessage(nullptr, MSG_NORMAL, 860, "tail that pages");
    ASSERT_EQ(fake::console().exits.size(), 1u);
    EXPECT_EQ(fake::console().exits[0], 1);
    // The copy file is complete and closed before the process ends.
    FILE* f = fopen(copy, "rb");
    ASSERT_NE(f, nullptr);
    std::string content(4000, '\0');
    content.resize(fread(content.data(), 1, content.size(), f));
    fclose(f);
    EXPECT_EQ(content, screenful + "tail that pages");
    remove(copy);
}

TEST_F(Display, PagingOffOrNotAConsoleNeverPauses) {
    ASSERT_EQ(display_init(nullptr, "", 0, 0), 0u);
    std::string big(5000, 'b');
    EXPECT_EQ(PrintMessage(nullptr, big.c_str(), -1, fake::console().out), 0u);
    display_reset();
    fake::console().attributeLog.clear();
    fake::console().isConsole = false;
    ASSERT_EQ(display_init(nullptr, "", 0, 1), 0u);
    fake::clearOutput();
    EXPECT_EQ(PrintMessage(nullptr, big.c_str(), 1, fake::console().out), 0u);
    EXPECT_EQ(PrintMessage(nullptr, big.c_str(), 1, fake::console().err), 0u);
    EXPECT_EQ(fake::stdoutText(), big);
    EXPECT_EQ(fake::console().keyReads, 0);
    EXPECT_TRUE(fake::console().attributeLog.empty());
}

TEST_F(Display, ColoursPerMessageTypeOnAConsole) {
    ASSERT_EQ(messaging_init(nullptr), 0u);
    ASSERT_EQ(display_init(nullptr, "", 0, 0), 0u);
    fake::console().attributes = 0x17;  // blue background is kept
    struct Case { uint32_t type; uint32_t id; std::vector<os::WORD> attributes; };
    const Case cases[] = {
        {MSG_ERROR, 37, {0x1C, 0x1F}},  // bright red, then bright white
        {MSG_WARNING, 6, {0x16, 0x1F}}, // dark yellow has no intensity
        {MSG_SUCCESS, 586, {0x1A, 0x1F}},
        {MSG_NORMAL, 586, {0x1F}},      // unchanged, then bright white
    };
    for (const auto& c : cases) {
        fake::console().attributeLog.clear();
        EXPECT_EQ(messaging_printMessage(nullptr, c.type, c.id), 0u);
        EXPECT_EQ(fake::console().attributeLog, c.attributes) << c.type;
    }
    const int32_t expected[] = {-1, 0, 4, 2, 1, 7, 6, 7, -1};
    for (int32_t code = -1; code <= 7; ++code)
        EXPECT_EQ(getConsoleColor(code), expected[code + 1]) << code;
}

TEST_F(Display, ModesAndInitialisation) {
    ErrorRecord r{};
    EXPECT_EQ(display_showMessage(&r, "x", -1, 2, fake::console().out), 738u);
    EXPECT_STREQ(r.library, "display");
    EXPECT_EQ(display_init(&r, nullptr, 0, 0), 3u);
    ASSERT_EQ(display_init(&r, "", 1, 0), 0u);  // file only, no copy file
    EXPECT_EQ(display_showMessage(&r, "x", -1, 0, fake::console().out), 739u);
    EXPECT_EQ(display_showMessage(&r, "x", -1, 1, fake::console().out), 0u);
    EXPECT_EQ(display_showMessage(&r, "x", -1, 2, fake::console().out), 741u);
    EXPECT_EQ(display_showMessage(&r, "x", -1, 3, fake::console().out), 3u);
    EXPECT_EQ(display_showMessage(&r, nullptr, -1, 2, fake::console().out), 3u);
    EXPECT_EQ(fake::stdoutText(), "");
    // A second init with another file changes nothing.
    EXPECT_EQ(display_init(&r, "display_second.txt", 0, 1), 0u);
    FILE* f = fopen("display_second.txt", "r");
    EXPECT_EQ(f, nullptr);
    if (f) fclose(f);
}

// The whole content of a file, or "<none>" when it cannot be opened.
std::string fileText(const char* path) {
    FILE* f = fopen(path, "rb");
    if (!f) return "<none>";
    std::string text(4096, '\0');
    text.resize(fread(text.data(), 1, text.size(), f));
    fclose(f);
    return text;
}

const std::string kError15 = "\nError 15: Error occurred while writing to the file.\n";

// A copy file that takes no write: the console shows every message, the failure is shown
// once, as an error, right behind the message that met it, and the copy file is closed.
TEST_F(Display, CopyFileThatTakesNoWriteIsReportedOnceAndTheConsoleGoesOn) {
    const char* copy = "display_unwritable_copy.txt";
    struct Case {
        const char* name;
        uint32_t type;
        uint32_t id;
        const char* arg;
        std::string shown;
        uint32_t firstError;
    };
    const Case cases[] = {
        {"normal", MSG_NORMAL, 860, "first\n", "first\n", 15},
        {"verbose", MSG_VERBOSE, 860, "first\n", "first\n", 15},
        {"warning", MSG_WARNING, 6, "", "\nWarning: Incorrect SM BIOS table format found.\n", 15},
        // The error that met the failure was recorded first and decides the exit status.
        {"error", MSG_ERROR, 37, "", "\nError 37: Invalid command line option(s).\n", 37},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::install();  // a fresh process's messaging and display
        fake::console().isConsole = false;
        fake::console().writesFail = true;
        ASSERT_EQ(messaging_init(nullptr), 0u);
        messaging_configureType(nullptr, MSG_VERBOSE, 1);
        ASSERT_EQ(display_init(nullptr, copy, 0, 0), 0u);
        EXPECT_EQ(messaging_printMessage(nullptr, c.type, c.id, c.arg), STATUS_FILE_WRITE);
        EXPECT_EQ(messaging_printMessage(nullptr, MSG_NORMAL, 860, "second\n"), 0u);
        EXPECT_EQ(messaging_printMessage(nullptr, MSG_ERROR, 38, "-X"), 0u);
        EXPECT_EQ(fake::stdoutText(),
                  c.shown + kError15 + "second\n" +
                      "\nError 38: The following Parameter is not a valid option: -X.\n");
        EXPECT_EQ(messaging_getFirstError(), c.firstError);
        EXPECT_EQ(messaging_getLastError(), 38u);
        display_closeFile();  // as at exit: nothing is left to close
        EXPECT_EQ(fileText(copy), "");
    }
    remove(copy);
}

// With output limited to the copy file the failure has nowhere to be shown, but it is
// recorded as the first error all the same; either mode closes the copy file.
TEST_F(Display, FailedCopyFileInTheFileOnlyModesIsClosed) {
    const char* copy = "display_unwritable_file_only.txt";
    fake::console().isConsole = false;
    fake::console().writesFail = true;
    ASSERT_EQ(messaging_init(nullptr), 0u);
    ASSERT_EQ(display_init(nullptr, copy, 1, 0), 0u);
    EXPECT_EQ(messaging_printMessage(nullptr, MSG_NORMAL, 860, "lost\n"), STATUS_FILE_WRITE);
    EXPECT_EQ(messaging_getFirstError(), STATUS_FILE_WRITE);
    EXPECT_EQ(messaging_printMessage(nullptr, MSG_NORMAL, 860, "later\n"),
              STATUS_STREAMS_NOT_INITIALIZED);
    EXPECT_EQ(fake::stdoutText(), "");

    display_reset();
    ASSERT_EQ(display_init(nullptr, copy, 0, 0), 0u);
    ErrorRecord r{};
    EXPECT_EQ(display_showMessage(&r, "x", -1, DISPLAY_FILE_ONLY, fake::console().out),
              STATUS_FILE_WRITE);
    EXPECT_EQ(display_showMessage(&r, "x", -1, DISPLAY_FILE_ONLY, fake::console().out),
              STATUS_FILE_STREAM_NOT_INITIALIZED);
    EXPECT_EQ(fake::stdoutText(), "");
    display_closeFile();
    remove(copy);
}

}  // namespace
