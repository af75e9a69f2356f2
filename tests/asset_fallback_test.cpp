// The game's own files damaged or missing: the scene list and the clip list fall back on the
// copies built into the game, saying so once; without an asset folder the game does not start.
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/harness.h"

namespace {

namespace fs = std::filesystem;
using brontavel::testing::RunCommand;
using brontavel::testing::TempDir;

// A copy of the shipped asset folder, to damage.
struct Assets {
    // Declared before root because members are initialised in declaration order and root's
    // initialiser calls dir.File.
    TempDir dir;
    fs::path root = dir.File("assets");
    // Without the recursive option only the files directly inside the folder would be copied, and
    // the Resources subfolder the tests damage would not be there.
    Assets() { fs::copy(fs::path(BRONTAVEL_SOURCE_DIR) / "assets", root, fs::copy_options::recursive); }
    fs::path Resource(const std::string& name) const { return root / "Resources" / name; }
    void Write(const std::string& name, const std::string& bytes) const {
        // Clears whatever stands at the path, file or folder, and does nothing if the path is
        // already free.
        fs::remove_all(Resource(name));
        // Binary mode writes the bytes exactly as given. The temporary stream closes at the end of
        // the statement, so the content is on disk before the game is started.
        std::ofstream(Resource(name), std::ios::binary) << bytes;
    }
};

// What one run left behind: code is the exit status, or -1 if the process did not exit normally,
// so a crash can't pass for a clean 0. err holds only the game's own messages, not everything
// written to stderr.
struct Outcome {
    int code;
    std::string out, err;
};

// The game run headless on `script`, its asset folder taken from $BRONTAVEL_ASSETS.
Outcome RunGame(const TempDir& dir, const std::string& assets, const std::string& script,
               const std::string& args = "") {
    const std::string file = dir.File("script.txt"), err = dir.File("err.txt");
    std::ofstream(file) << script;
    // The variable is set for this one command only. args goes in unquoted so that "--lang fr"
    // reaches the game as two words, while the paths are quoted and stay whole. Stderr goes to its
    // own file, which keeps out free of messages.
    auto [status, out] = RunCommand("BRONTAVEL_ASSETS='" + assets + "' " + BRONTAVEL_EXE +
                                    " --headless --store :memory: " + args + " --script '" +
                                    file + "' 2>'" +
                                    err + "'");
    // What the game said (the leak checker may add its report after it).
    std::ifstream in(err);
    std::string said, line;
    // rfind with position 0 matches only at the start of the line, so it is a prefix test. getline
    // drops the newline, which is put back so the result can be compared with whole lines.
    while (std::getline(in, line))
        if (line.rfind("brontavel: ", 0) == 0) said += line + "\n";
    // WEXITSTATUS has a meaning only when WIFEXITED holds, hence the check before it.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, said};
}

int Lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

// A first drive: from the menu into the City, where the car starts inside a streaming volume.
constexpr const char* kFirstDrive =
    "set Privacy int:1\nset firstCoins int:1\nwait 1\nclick ClickGarage\nwait 1\n"
    "click driveButton\nwait 3\nscene\nbuttons\nwhere\n";

}  // namespace

TEST(AssetFallback, ADamagedSceneListIsReplacedByTheBuiltInOneAndSaidOnce) {
    struct Case {
        const char* what;
        std::function<void(const Assets&)> damage;
        const char* said;
    } cases[] = {
        {"missing", [](const Assets& a) { fs::remove(a.Resource("SceneControllerSettings.txt")); },
         "is missing"},
        {"empty", [](const Assets& a) { a.Write("SceneControllerSettings.txt", ""); }, "is empty"},
        {"binary",
         [](const Assets& a) {
             // The length is given because the bytes include a zero: built from the pointer alone,
             // the string would end after 6 of its 9 bytes. The literal is split after \x7f
             // because E is a hex digit and would otherwise be read as part of the escape.
             a.Write("SceneControllerSettings.txt", std::string("\x7f" "ELF\x02\x01\x00\xff\xfe", 9));
         },
         "is not text"},
        {"a folder",
         [](const Assets& a) {
             // The file has to go first, as a folder can't be created at a path that a file still
             // holds.
             fs::remove(a.Resource("SceneControllerSettings.txt"));
             fs::create_directory(a.Resource("SceneControllerSettings.txt"));
         },
         "is not a file"},
        {"no persistent scenes",
         [](const Assets& a) {
             // Readable text with all three keys, but two of the lists are empty. This case
             // therefore gets past the checks on the file itself and fails on what it says.
             a.Write("SceneControllerSettings.txt",
                     "scenes = CityNorth, CitySouth, IndustryNorth, IndustrySouth, OffRoadNorth, "
                     "OffRoadSouth, PortNorth, PortSouth\nloadAtStartScenes =\npersistentScenes =\n");
         },
         "leaves out scenes the game needs"},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh copy, so the damage of one doesn't carry over into the next.
        Assets assets;
        c.damage(assets);
        const Outcome r = RunGame(assets.dir, assets.root.string(), kFirstDrive);
        EXPECT_EQ(r.code, 0) << c.what << ": " << r.err;
        // Reaching the City with its two neighbours listed shows that the replacement list is good
        // enough to play with, not merely that the game survived the bad file.
        EXPECT_NE(r.out.find("scenes: 1:Driving* 2:City -1:CityNorth -1:CitySouth\n"),
                  std::string::npos)
            << c.what << ": " << r.out;
        EXPECT_NE(r.out.find("where zones=City,CityNorth,CitySouth x="), std::string::npos)
            << c.what << ": " << r.out;
        EXPECT_NE(r.out.find(" backGarage"), std::string::npos) << c.what << ": " << r.out;
        const std::string file = assets.Resource("SceneControllerSettings.txt").string();
        // Comparing the whole text, not searching in it, is what proves "once": a repeated message
        // or any other line from the game would make the strings differ.
        EXPECT_EQ(r.err, "brontavel: " + file + " " + c.said +
                             "; the game plays with the scene list built into it\n")
            << c.what;
    }
}

TEST(AssetFallback, WithoutItsAssetFolderTheGameDoesNotStart) {
    TempDir dir;
    // Each path fails at a different step: nowhere is never created, plain-file exists but is a
    // file, and no-resources is a folder that is empty inside.
    std::ofstream(dir.File("plain-file")) << "not a folder";
    fs::create_directories(dir.File("no-resources"));
    struct Case {
        std::string assets, said;
    } cases[] = {
        {dir.File("nowhere"), "is missing"},
        {dir.File("plain-file"), "is not a folder"},
        {dir.File("no-resources"), "has no Resources folder"},
    };
    for (const auto& c : cases) {
        const Outcome r = RunGame(dir, c.assets, "wait 1\nscene\n");
        EXPECT_EQ(r.code, brontavel::kExitNoAssets) << c.assets;
        // The script asks for the scene, so empty output shows that the game stopped before
        // running it.
        EXPECT_EQ(r.out, "") << c.assets;
        EXPECT_EQ(r.err, "brontavel: the asset folder " + c.assets + " " + c.said +
                             " (from $BRONTAVEL_ASSETS); the game can't start without it\n");
        EXPECT_EQ(Lines(r.err), 1);
    }
}

TEST(AssetFallback, AMissingClipListPlaysTheBuiltInClipsAndSaysSoOnce) {
    // Two ways to lose the list: first the file is simply gone, then a folder of the same name
    // stands in its place, and the message must tell them apart.
    for (bool folder : {false, true}) {
        Assets assets;
        fs::remove(assets.Resource("clips.txt"));
        if (folder) fs::create_directory(assets.Resource("clips.txt"));
        const Outcome r = RunGame(assets.dir, assets.root.string(),
                              "set Privacy int:1\nset firstCoins int:1\nwait 1\nclick ClickGarage\n"
                              "wait 1\nclick BNextCar\nsounds\nclick BNextCar\nwait 1\nsounds\n");
        EXPECT_EQ(r.code, 0) << r.err;
        // The list file is gone in both rounds, so a clip that still plays has to come from the
        // built-in list. The script changes car twice, yet the comparison below allows one message
        // only.
        EXPECT_NE(r.out.find("sound ChangeSoundEffect\n"), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "brontavel: " + assets.Resource("clips.txt").string() +
                             (folder ? " is not a file" : " is missing") +
                             "; the game plays the clip list built into it\n");
    }
}

TEST(AssetFallback, AMissingLanguageTableLeavesItsTextsUntranslatedAndSaysSoOnce) {
    Assets assets;
    const fs::path table = assets.Resource("Localization/French/translation.csv");
    fs::remove(table);
    const Outcome r = RunGame(assets.dir, assets.root.string(),
                              "set Privacy int:1\nwait 1\nclick ClickGarage\nwait 1\nbuttons\n",
                              "--lang fr");
    EXPECT_EQ(r.code, 0) << r.err;
    // The button is looked up by its object name, which doesn't depend on the language, so this
    // shows that the garage still opens without the table.
    EXPECT_NE(r.out.find("driveButton"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "brontavel: " + table.string() +
                         " is missing; the texts in French stay untranslated\n");
}
