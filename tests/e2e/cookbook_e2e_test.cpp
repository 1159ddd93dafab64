// The cookbook at the end of docs/profile.md, run through the real binary: each json block is a
// profile, and each diff block under it a command line and the lines that change against the
// default machine run with the same options. A block is checked both ways against a line diff of
// the two transcripts (each with its "exit status N" last): its "-" lines are the diff's, in
// order, and so are its "+" lines; between two common lines they may interleave. Two kinds of
// line are left out: the rows of a group whose heading the block gives as gone, and, when an
// error ends the recipe's run before its report, the default's lines that go but its exit status.
// A " " line must be a line of both outputs. So the recipes cannot drift from what the tool shows.
#include <algorithm>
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
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// One line of a line diff: '-' only in the default's transcript, '+' only in the recipe's, ' ' in
// both. `hunk` counts the common lines above it, so the changed lines between the same two common
// lines share it.
struct DiffLine {
    char mark;
    std::string text;
    size_t before;  // its index in the default's transcript ('-' and ' ')
    size_t hunk;
};

// A longest common subsequence taken from the top: equal next lines are common; otherwise the
// default's line goes first when that keeps as many common lines, else the recipe's comes.
std::vector<DiffLine> lineDiff(const std::vector<std::string>& a,
                               const std::vector<std::string>& b) {
    std::vector<std::vector<size_t>> common(a.size() + 1, std::vector<size_t>(b.size() + 1, 0));
    for (size_t i = a.size(); i-- > 0;)
        for (size_t j = b.size(); j-- > 0;)
            common[i][j] = a[i] == b[j] ? common[i + 1][j + 1] + 1
                                        : std::max(common[i + 1][j], common[i][j + 1]);
    std::vector<DiffLine> diff;
    size_t i = 0, j = 0, hunk = 0;
    while (i < a.size() || j < b.size()) {
        if (i < a.size() && j < b.size() && a[i] == b[j]) {
            diff.push_back({' ', a[i], i, hunk});
            ++i, ++j, ++hunk;
        } else if (i < a.size() && (j == b.size() || common[i + 1][j] >= common[i][j + 1])) {
            diff.push_back({'-', a[i], i, hunk});
            ++i;
        } else {
            diff.push_back({'+', b[j], i, hunk});
            ++j;
        }
    }
    return diff;
}

// A group heading is a line that starts at column 0 and is not empty; its rows are the lines
// below it, empty ones too, up to the next heading.
bool isHeading(const std::string& line) { return !line.empty() && line[0] != ' '; }

// The lines of the default's transcript that go and that a block leaves out.
std::vector<bool> leftOut(const std::vector<std::string>& before,
                          const std::vector<std::string>& after, const std::vector<DiffLine>& diff,
                          const std::vector<std::string>& block) {
    std::vector<bool> gone(before.size()), out(before.size());
    for (const DiffLine& d : diff)
        if (d.mark == '-') gone[d.before] = true;
    // An error ends the recipe's run before its report: the run shows the default's first lines,
    // then one line, and its status is not 0. Out: all that goes but the exit status.
    if (after.size() >= 2 && after.back() != "exit status 0" && after.size() - 2 < before.size() &&
        std::equal(after.begin(), after.end() - 2, before.begin())) {
        for (size_t i = 0; i + 1 < before.size(); ++i) out[i] = gone[i];
        return out;
    }
    // A group that goes, heading and rows, and whose heading the block gives: out, its rows.
    for (size_t i = 0; i < before.size(); ++i) {
        if (!isHeading(before[i]) || !holds(block, "-" + before[i])) continue;
        size_t end = i + 1;
        while (end < before.size() && !isHeading(before[end])) ++end;
        if (std::all_of(gone.begin() + i, gone.begin() + end, [](bool g) { return g; }))
            std::fill(out.begin() + i + 1, out.begin() + end, true);
    }
    return out;
}

// What is wrong with a block (its lines after the command) against the two transcripts, and the
// lines the block is due to give, each hunk's "-" lines before its "+" lines.
struct BlockCheck {
    std::vector<std::string> problems;
    std::vector<std::string> due;
};

BlockCheck checkBlock(const std::vector<std::string>& before, const std::vector<std::string>& after,
                      const std::vector<std::string>& block) {
    BlockCheck check;
    const std::vector<DiffLine> diff = lineDiff(before, after);
    const std::vector<bool> out = leftOut(before, after, diff, block);
    std::map<char, std::vector<DiffLine>> due;  // the "-" lines and the "+" lines, in order
    for (const DiffLine& d : diff) {
        if (d.mark == ' ' || (d.mark == '-' && out[d.before])) continue;
        due[d.mark].push_back(d);
        check.due.push_back(d.mark + d.text);
    }
    std::map<char, size_t> next;  // past the last line matched in order
    std::map<char, std::vector<bool>> given;
    for (const char mark : {'-', '+'}) given[mark].assign(due[mark].size(), false);
    size_t hunk = 0;
    for (const std::string& line : block) {
        const char mark = line.empty() ? '?' : line[0];
        const std::string text = line.empty() ? "" : line.substr(1);
        if (mark == ' ') {
            if (!holds(before, text) || !holds(after, text))
                check.problems.push_back("not a line of both outputs: " + line);
            continue;
        }
        if (mark != '-' && mark != '+') {
            check.problems.push_back("a line without -, + or blank: " + line);
            continue;
        }
        const std::vector<DiffLine>& lines = due[mark];
        size_t at = next[mark];
        while (at < lines.size() && lines[at].text != text) ++at;
        if (at == lines.size()) {
            at = 0;
            while (at < next[mark] && (given[mark][at] || lines[at].text != text)) ++at;
            if (at == next[mark]) {
                check.problems.push_back("not a line to give: " + line);
            } else {
                given[mark][at] = true;
                check.problems.push_back("out of the diff's order: " + line);
            }
            continue;
        }
        given[mark][at] = true;
        next[mark] = at + 1;
        if (lines[at].hunk < hunk) check.problems.push_back("after a later hunk's line: " + line);
        hunk = std::max(hunk, lines[at].hunk);
    }
    for (const char mark : {'-', '+'})
        for (size_t n = 0; n < due[mark].size(); ++n)
            if (!given[mark][n])
                check.problems.push_back(std::string("not given: ") + mark + due[mark][n].text);
    return check;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

// The block check itself, on small transcripts.
TEST(CookbookE2e, ABlockIsCheckedAgainstTheDiffBothWays) {
    using Lines = std::vector<std::string>;
    const Lines report = {"Title", "", "A", "    a1  x", "    a2  y", "", "B", "    b1  z", "",
                          "exit status 0"};
    const Lines rowChanged = {"Title", "", "A", "    a1  x", "    a2  w", "", "B", "    b1  z", "",
                              "exit status 0"};
    const Lines twoChanged = {"Title", "", "A", "    a1  v", "    a2  y", "", "B", "    b1  u", "",
                              "exit status 0"};
    const Lines blankComes = {"Title", "", "A", "    a1  x", "", "    a2  y", "", "B", "    b1  z",
                              "", "exit status 0"};
    const Lines groupGone = {"Title", "", "B", "    b1  z", "", "exit status 0"};
    const Lines error = {"Title", "", "Error 9: failed.", "exit status 9"};
    struct Case {
        const char* what;
        const Lines& after;
        Lines block;
        bool good;
    };
    const Case cases[] = {
        {"an unchanged output", report, {}, true},
        {"a changed row", rowChanged, {"-    a2  y", "+    a2  w"}, true},
        {"a changed row and a line of both", rowChanged, {" A", "-    a2  y", "+    a2  w"}, true},
        {"a line of one output as one of both", rowChanged,
         {"     a2  y", "-    a2  y", "+    a2  w"}, false},
        {"a line that does not change", rowChanged,
         {"-    a1  x", "-    a2  y", "+    a2  w"}, false},
        {"a line that changes left out", rowChanged, {"+    a2  w"}, false},
        {"a line that comes given as going", rowChanged, {"-    a2  y", "-    a2  w"}, false},
        {"two hunks, each paired", twoChanged,
         {"-    a1  x", "+    a1  v", "-    b1  z", "+    b1  u"}, true},
        {"a line after one of a later hunk", twoChanged,
         {"-    a1  x", "-    b1  z", "+    a1  v", "+    b1  u"}, false},
        {"a blank line that comes", blankComes, {"+"}, true},
        {"a blank line that comes left out", blankComes, {}, false},
        {"a group gone, by its heading", groupGone, {"-A"}, true},
        {"a group gone, by its heading and a row", groupGone, {"-A", "-    a1  x"}, false},
        {"a group gone, by its rows", groupGone, {"-    a1  x", "-    a2  y", "-"}, false},
        {"an error before the report", error,
         {"+Error 9: failed.", "-exit status 0", "+exit status 9"}, true},
        {"an error and a report line", error,
         {"-A", "+Error 9: failed.", "-exit status 0", "+exit status 9"}, false},
        {"an error without the exit statuses", error, {"+Error 9: failed."}, false},
    };
    for (const Case& c : cases) {
        const BlockCheck check = checkBlock(report, c.after, c.block);
        EXPECT_EQ(check.problems.empty(), c.good) << c.what << "\n" << joined(check.problems);
    }
}

TEST(CookbookE2e, EveryBlockGivesEveryLineThatChanges) {
    const std::vector<Recipe> recipes =
        readCookbook(kaeltest::readFile(KAEL_SOURCE_DIR "/docs/profile.md"));
    ASSERT_FALSE(recipes.empty()) << "no cookbook in docs/profile.md";
    std::map<std::vector<std::string>, std::vector<std::string>> defaults;
    for (const Recipe& recipe : recipes) {
        EXPECT_FALSE(recipe.runs.empty()) << "a profile without a diff block:\n" << recipe.profile;
        for (const RecipeRun& run : recipe.runs) {
            SCOPED_TRACE("docs/profile.md:" + std::to_string(run.docLine));
            if (!defaults.count(run.args)) defaults[run.args] = transcript(runTool(run.args));
            const ToolResult r = runTool(run.args, recipe.profile);
            EXPECT_EQ(r.err, "");
            const BlockCheck check = checkBlock(defaults[run.args], transcript(r), run.lines);
            EXPECT_TRUE(check.problems.empty())
                << joined(check.problems) << "The diff gives:\n" << joined(check.due);
        }
    }
}

}  // namespace
