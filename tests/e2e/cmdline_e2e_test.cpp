// The command line, help, examples, banner and start-up checks, through the real binary.
#include <algorithm>
#include <string>
#include <vector>

#include "app/help_screens.h"
#include "app/tool_info.h"
#include "foundation/catalogue.h"
#include "foundation/fmt.h"
#include "tests/e2e/e2e_support.h"

namespace {

using kaeltest::runTool;
using kaeltest::ToolResult;
using kaeltest::banner;

const std::string kHelp =
    "KaelInfoWin64.exe [-EXP] [-H|?] [-VER] [-ULMARVER] [-FEAT] \n"
    "                  [-VALUE] [-FWSTS] [-VERBOSE] [-PAGE] [-TOLVARBIND] \n"
    "\n"
    "-EXP [arg_name]     Display example usage of this tool \n"
    "-H|?                Display help screen \n"
    "-VER                Display version information \n"
    "-ULMARVER           Display Norvik(R) Ulmar version \n"
    "-FEAT <name>        Retrieve a related platform setting \n"
    "-VALUE <value>      An expected platform setting value \n"
    "-FWSTS              Retrieve/decode Kael Firmware status register \n"
    "-VERBOSE [filename] Display the debug information of the tool \n"
    "-PAGE               Pause after each screenful of information \n"
    "-TOLVARBIND         Retrieve Tolvar binding information \n"
    "\n"
    "Note: Name/value more than one word has to be between quotations.\n";

const std::string kExamples =
    " Below are examples of common command-line input:\n"
    "\n  KaelInfoWin64.exe\n"
    "  This usage will display Norvik(R) Kael related feature details.\n\n"
    "  KaelInfoWin64.exe -feat \"BIOS Boot State\"\n"
    "  This usage will retrieve/display \"BIOS Boot State\" feature value.\n\n"
    "  KaelInfoWin64.exe -feat \"Local FWUpdate\" -value \"Enabled\"\n"
    "  This usage will retrieve/compare \"Local FWUpdate\" feature value\n"
    "  against user supplied value \"Enabled\".\n\n"
    "\n Using -EXP followed by parameters (without - or / prefix) will display\n"
    " all supported command-line sequences with the parameters given.\n";

const std::string kSequencesHeading =
    " The parameters provided are supported in the following command-line sequences:\n\n";
const std::string kSequencesClosing =
    "\n Using -EXP without any additional input will display examples of \n"
    " common command-line input.\n";
const std::string kNoSequence =
    " There are no valid command-line sequences with the parameters provided.\n";
const std::string kError37 = "\nError 37: Invalid command line option(s).\n";
const std::string kError74 =
    "\nError 74: Failed to communicate with Sorvan\n"
    "This tool must be run from a privileged account(administrator / root).\n";

std::string error38(const std::string& word) {
    return "\nError 38: The following Parameter is not a valid option: " + word + ".\n";
}

TEST(CommandLineE2E, BannerNamesTheToolAndItsVersion) {
    std::string b = banner();
    EXPECT_EQ(b.rfind("Norvik (R) Kael Info Version: 3.2.0.0117\n", 0), 0u) << b;
    // Notice line with the year, then an empty line.
    EXPECT_NE(b.find(kToolNoticeYear), std::string::npos) << b;
    ASSERT_GE(b.size(), 2u);
    EXPECT_EQ(b.substr(b.size() - 2), "\n\n");
    EXPECT_EQ(std::count(b.begin(), b.end(), '\n'), 3);
}

TEST(CommandLineE2E, HelpWordsShowBannerAndHelp) {
    for (const char* word : {"-H", "-?", "/h", "/?", "-h"}) {
        ToolResult r = runTool({word});
        EXPECT_EQ(r.out, banner() + kHelp) << word;
        kaeltest::expectExitWord(r, 0);
    }
}

TEST(CommandLineE2E, ExamplesAlone) {
    ToolResult r = runTool({"-EXP"});
    EXPECT_EQ(r.out, banner() + kExamples);
    kaeltest::expectExitWord(r, 0);
}

struct ExampleCase {
    std::vector<std::string> args;
    std::string sequences;  // the listed lines
};

TEST(CommandLineE2E, ExamplesForParameters) {
    const ExampleCase cases[] = {
        {{"-EXP", "FEAT"},
         "  1. -FEAT <name> [-VERBOSE [filename]] [-PAGE] \n"
         "  2. -FEAT <name> -VALUE <value> [-VERBOSE [filename]] [-PAGE] \n"},
        {{"/exp", "feat", "Feat"},
         "  1. -FEAT <name> [-VERBOSE [filename]] [-PAGE] \n"
         "  2. -FEAT <name> -VALUE <value> [-VERBOSE [filename]] [-PAGE] \n"},
        {{"-EXP", "VERBOSE"},
         "  1. [-VERBOSE [filename]] [-PAGE] \n"
         "  2. -FEAT <name> [-VERBOSE [filename]] [-PAGE] \n"
         "  3. -FEAT <name> -VALUE <value> [-VERBOSE [filename]] [-PAGE] \n"
         "  4. -FWSTS [-VERBOSE [filename]] \n"
         "  5. -ULMARVER [-VERBOSE [filename]] [-PAGE] \n"
         "  6. -TOLVARBIND [-VERBOSE [filename]] \n"},
        {{"-EXP", "H"}, "  1. -H|? \n"},
        {{"-EXP", "?"}, "  1. -H|? \n"},
        {{"-EXP", "exp"}, "  1. -EXP [arg_name] \n"},
        {{"-EXP", "VALUE", "PAGE"}, "  1. -FEAT <name> -VALUE <value> [-VERBOSE [filename]] [-PAGE] \n"},
    };
    for (const ExampleCase& c : cases) {
        ToolResult r = runTool(c.args);
        EXPECT_EQ(r.out, banner() + "\n" + kSequencesHeading + c.sequences + kSequencesClosing)
            << c.args[1];
        kaeltest::expectExitWord(r, 0);
    }
}

TEST(CommandLineE2E, ExamplesThatListNothing) {
    for (const char* word : {"TIMER", "INTVER"}) {
        ToolResult r = runTool({"-EXP", word});
        EXPECT_EQ(r.out, banner() + "\n" + kNoSequence + kError37) << word;
        kaeltest::expectExitWord(r, 0x250C);
    }
    ToolResult r = runTool({"-EXP", "FEAT", "FWSTS"});
    EXPECT_EQ(r.out, banner() + "\n" + kNoSequence + kError37);
    kaeltest::expectExitWord(r, 0x250C);
}

TEST(CommandLineE2E, ExampleWordThatNamesNoParameter) {
    const std::vector<std::vector<std::string>> lines = {
        {"-EXP", "foo"}, {"-EXP", "FEAT", "-PAGE"}, {"-EXP", "FEAT", "/FEAT"}};
    for (const auto& args : lines) {
        ToolResult r = runTool(args);
        EXPECT_EQ(r.out, banner() + "\n" + error38(args.back()) + kError37) << args.back();
        kaeltest::expectExitWord(r, 0x260C);
    }
}

TEST(CommandLineE2E, ExampleWordsBeyondTheListRoomAreRefused) {
    std::vector<std::string> args{"-EXP"};
    args.insert(args.end(), kExampleWordRoom + 1, "FEAT");
    ToolResult r = runTool(args);
    EXPECT_EQ(r.out, banner() + "\n" + kError37);
    kaeltest::expectExitWord(r, 0x250C);
}

TEST(CommandLineE2E, VersionBannerOnly) {
    for (const std::string& profile : {std::string(), kaeltest::profile("non_admin")}) {
        ToolResult r = runTool({"-VER"}, profile);
        EXPECT_EQ(r.out, banner());
        kaeltest::expectExitWord(r, 0);
    }
}

TEST(CommandLineE2E, RejectedCommandLines) {
    const std::vector<std::vector<std::string>> lines = {
        {"-NOSUCH"},
        {"word"},
        {"-"},
        {"-PAGE", "-PAGE"},
        {"-FEAT"},
        {"-FEAT", "x", "-VALUE"},
        {"-VER", "-PAGE"},
        {"-FWSTS", "-PAGE"},
        {"-TIMER", "-FEAT", "x"},
        {"-H", "-VER"},
        {"-EXP", "-FEAT"},
        {"-FEAT", std::string(199, 'n')},
        {"-FEAT", "x", "-VALUE", std::string(199, 'v')},
        {"-VERBOSE", std::string(127, 'f')},
    };
    for (const auto& args : lines) {
        ToolResult r = runTool(args);
        EXPECT_EQ(r.out, banner() + kHelp + kError37) << args[0] << " (" << args.size() << " words)";
        kaeltest::expectExitWord(r, 0x250C);
    }
}

TEST(CommandLineE2E, ValuesTwoBelowTheirLimitsPassTheParser) {
    // Accepted lines go on to the administrator check.
    const std::vector<std::vector<std::string>> lines = {
        {"-FEAT", std::string(198, 'n')},
        {"-FEAT", "x", "-VALUE", std::string(198, 'v')},
        {"-VERBOSE", std::string(126, 'f') }
    };
    for (const auto& args : lines) {
        ToolResult r = runTool(args, kaeltest::profile("non_admin"));
        EXPECT_EQ(r.out, banner() + kError74) << args.back().size();
        kaeltest::expectExitWord(r, 0x4A17);
    }
}

TEST(CommandLineE2E, EngineModeNeedsAdministrator) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"-FWSTS"},
          std::vector<std::string>{"-intver"}}) {
        ToolResult r = runTool(args, kaeltest::profile("non_admin"));
        EXPECT_EQ(r.out, banner() + kError74);
        kaeltest::expectExitWord(r, 0x4A17);
    }
}

}  // namespace
