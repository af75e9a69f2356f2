// The runner's command table: `help` lists what README's table documents, and a mistyped
// command is told the commands near it.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "tests/harness.h"

namespace {

using Usages = std::map<std::string, std::string>;

// The game run headless on a script from standard input: its exit code and what it printed
// on both streams.
std::pair<int, std::string> RunGame(const std::string& script) {
    brontavel::testing::TempDir dir;
    const std::string file = dir.File("script.txt");
    std::ofstream(file) << script;
    return brontavel::testing::RunCommand(std::string(BRONTAVEL_EXE) +
                                          " --headless --script - --store :memory: < '" + file +
                                          "' 2>&1");
}

// README's command table under "The runner": for each command, the forms its rows write in
// their first cell (`fps N`, `fps`), " / " between them, in README's order.
Usages ReadmeUsages() {
    std::ifstream in(BRONTAVEL_SOURCE_DIR "/README.md");
    std::string line;
    while (std::getline(in, line) && line != "## The runner") {
    }
    while (std::getline(in, line) && line.rfind("| command |", 0) != 0) {
    }
    std::getline(in, line);  // the header's rule
    Usages usages;
    const std::regex form("`([^`]+)`");
    while (std::getline(in, line) && line.rfind("| ", 0) == 0) {
        const std::string first = line.substr(2, line.find(" | ", 2) - 2);
        for (std::sregex_iterator m(first.begin(), first.end(), form), end; m != end; ++m) {
            const std::string usage = (*m)[1];
            std::string& forms = usages[usage.substr(0, usage.find(' '))];
            forms += (forms.empty() ? "" : " / ") + usage;
        }
    }
    return usages;
}

// What `help` prints, one command a line: its name, then its usage.
Usages HelpUsages(const std::string& help) {
    Usages usages;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        const size_t gap = line.find(' ');
        const size_t usage = line.find_first_not_of(' ', gap);
        EXPECT_NE(usage, std::string::npos) << line;
        if (usage == std::string::npos) continue;
        EXPECT_TRUE(usages.emplace(line.substr(0, gap), line.substr(usage)).second) << line;
    }
    return usages;
}

TEST(RunnerCommands, HelpNamesTheCommandsOfReadmesTableWithTheirUsage) {
    const Usages readme = ReadmeUsages();
    ASSERT_GE(readme.size(), 40u) << "README's runner table not found";
    auto [code, help] = RunGame("help\n");
    ASSERT_EQ(code, 0) << help;
    EXPECT_EQ(HelpUsages(help), readme);
    for (const char* command : {"set", "fps", "teleport", "ads", "app", "help", "onscreen"})
        EXPECT_TRUE(readme.count(command)) << command;
    EXPECT_EQ(readme.at("fps"), "fps N / fps");
    EXPECT_EQ(readme.at("press"), "press NAME");
}

TEST(RunnerCommands, HelpTakesNoArgumentAndLeavesTheRunGoingOn) {
    brontavel::testing::Session s;
    const std::string help = s.Run("help\n");
    EXPECT_NE(help.find("\nteleport "), std::string::npos) << help;
    EXPECT_EQ(s.Run("set coins int:7\nget coins\n"), "coins=int:7\n");
    EXPECT_EQ(s.Fail("help me\n"), "line 1: help takes no argument\n");
}

TEST(RunnerCommands, AnUnknownCommandIsToldTheCommandsWithinTwoEdits) {
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"jump\n", "line 1: unknown command 'jump'\n"},
        {"WAIT 1\n", "line 1: unknown command 'WAIT'\n"},
        {"tleport 1 2 3 4\n", "line 1: unknown command 'tleport' (did you mean teleport?)\n"},
        {"hlep\n", "line 1: unknown command 'hlep' (did you mean help?)\n"},  // a swap
        {"frame 10\n", "line 1: unknown command 'frame' (did you mean frames or race?)\n"},
        {"cars\n", "line 1: unknown command 'cars' (did you mean car or ads?)\n"},
        {"mpa\n", "line 1: unknown command 'mpa' (did you mean map, fps, tap or app?)\n"},
        {"onscren Gas\n", "line 1: unknown command 'onscren' (did you mean onscreen?)\n"},
    };
    for (const auto& c : cases) {
        auto [code, printed] = RunGame(c.script);
        EXPECT_NE(code, 0) << c.script;
        EXPECT_EQ(printed, c.message) << c.script;
    }
    // A long name is quoted cut short, and nothing is near it.
    auto [code, printed] = RunGame(std::string(300, 'x') + "\n");
    EXPECT_NE(code, 0);
    EXPECT_EQ(printed, "line 1: unknown command '" + std::string(200, 'x') + "'...\n");
}

}  // namespace
