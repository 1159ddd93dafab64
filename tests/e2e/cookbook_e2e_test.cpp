// The cookbook at the end of docs/profile.md, run through the real binary: each json block is a
// profile, and each diff block under it a command line with the lines that change against the
// default machine ("-" gone, "+" new, " " in both; trailing blanks left out). An empty diff block
// means an unchanged output. So the recipes cannot drift from what the tool shows.
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace {

using kaeltest::runTool;
using kaeltest::ToolResult;

struct RecipeRun {
    int docLine = 0;                  // of the diff block, for the failure messages
    std::vector<std::string> args;    // after "$ kaelinfo"
    std::vector<std::string> lines;   // marker, then the line
};

struct Recipe {
    std::string profile;
    std::vector<RecipeRun> runs;
};

std::string trimEnd(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.pop_back();
    return text;
}

// Words of a command line; double quotes group words with their blanks.
std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, any = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any) words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any) words.push_back(word);
    return words;
}

// The recipes of the section that starts with "## Cookbook".
std::vector<Recipe> readCookbook(const std::string& markdown) {
    std::vector<Recipe> recipes;
    std::istringstream in(markdown);
    std::string line;
    int number = 0;
    bool inSection = false;
    while (std::getline(in, line)) {
        ++number;
        line = trimEnd(line);
        if (line.rfind("## ", 0) == 0) inSection = line.rfind("## Cookbook", 0) == 0;
        if (!inSection || (line != "```json" && line != "```diff")) continue;
        const bool profile = line == "```json";
        const int start = number;
        std::vector<std::string> block;
        while (std::getline(in, line) && ++number && trimEnd(line) != "```")
            block.push_back(trimEnd(line));
        if (profile) {
            recipes.push_back({});
            for (const std::string& text : block) recipes.back().profile += text + "\n";
            continue;
        }
        if (recipes.empty() || block.empty() || block[0].rfind("$ kaelinfo", 0) != 0) {
            ADD_FAILURE() << "docs/profile.md:" << start
                          << ": a diff block needs a profile above it and starts with $ kaelinfo";
            continue;
        }
        RecipeRun run;
        run.docLine = start;
        run.args = splitWords(block[0].substr(10));
        run.lines.assign(block.begin() + 1, block.end());
        recipes.back().runs.push_back(run);
    }
    return recipes;
}

// The lines of a run, trailing blanks left out, and its exit status as a shell sees it.
std::vector<std::string> transcript(const ToolResult& r) {
    std::vector<std::string> lines;
    std::istringstream in(r.out);
    std::string line;
    while (std::getline(in, line)) lines.push_back(trimEnd(line));
    lines.push_back("exit status " + std::to_string(r.exitCode & 0xFFu));
    return lines;
}

bool holds(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
        if (l == line) return true;
    return false;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

TEST(CookbookE2e, EveryRecipeShowsTheLinesItNames) {
    const std::vector<Recipe> recipes =
        readCookbook(kaeltest::readFile(KAEL_SOURCE_DIR "/docs/profile.md"));
    ASSERT_FALSE(recipes.empty()) << "no cookbook in docs/profile.md";
    std::map<std::vector<std::string>, std::vector<std::string>> defaults;
    for (const Recipe& recipe : recipes) {
        EXPECT_FALSE(recipe.runs.empty()) << "a profile without a diff block:\n" << recipe.profile;
        for (const RecipeRun& run : recipe.runs) {
            SCOPED_TRACE("docs/profile.md:" + std::to_string(run.docLine));
            if (!defaults.count(run.args)) defaults[run.args] = transcript(runTool(run.args));
            const std::vector<std::string>& before = defaults[run.args];
            const ToolResult r = runTool(run.args, recipe.profile);
            EXPECT_EQ(r.err, "");
            const std::vector<std::string> after = transcript(r);
            if (run.lines.empty()) {
                EXPECT_EQ(joined(after), joined(before));
            }
            for (const std::string& line : run.lines) {
                const std::string text = line.empty() ? "" : line.substr(1);
                switch (line.empty() ? '?' : line[0]) {
                case '-':
                    EXPECT_TRUE(holds(before, text) && !holds(after, text))
                        << "not a line that goes: " << text << "\n" << joined(after);
                    break;
                case '+':
                    EXPECT_TRUE(holds(after, text) && !holds(before, text))
                        << "not a line that comes: " << text << "\n" << joined(after);
                    break;
                case ' ':
                    EXPECT_TRUE(holds(after, text) && holds(before, text))
                        << "not a line of both: " << text << "\n" << joined(after);
                    break;
                default:
                    ADD_FAILURE() << "a line without -, + or blank: " << line;
                }
            }
        }
    }
}

}  // namespace
