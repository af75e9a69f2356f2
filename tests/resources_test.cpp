/*
 * Checks how engine::Resources turns a path into a text, clip or template, using files written to
 * disk for each test. A test first writes its files under a private folder, then asks for the
 * resource service, and that first request builds a runtime whose asset directory is the folder.
 * Paths are given relative to the Resources subfolder and without an extension. Failed lookups are
 * expected to return null, while the reason goes to the log, to the notices or to TextProblem. One
 * test does without the folder and looks at the game's own clip list.
 */
#include "engine/resources.h"

#include "engine/notices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::Resources;

// An asset folder of its own per test, with a Resources folder inside.
class ResourcesTest : public ::testing::Test {
  protected:
    // The folder is named after the suite and the test, so different tests don't share files.
    // Characters other than letters and digits become underscores, and anything an aborted run
    // left behind is deleted before the empty Resources folder is made.
    ResourcesTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        std::replace_if(
            name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) == 0; }, '_');
        dir_ = fs::temp_directory_path() / ("brontavel-" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "Resources");
    }
    ~ResourcesTest() override { fs::remove_all(dir_); }

    // The path is relative to the asset folder, not to Resources, which lets a test place files
    // outside it. Binary mode keeps \r\n and odd bytes exactly as given, and the temporary stream
    // closes at the end of the statement, so the bytes are on disk before the next load.
    void Write(const fs::path& rel, const std::string& bytes) {
        fs::create_directories((dir_ / rel).parent_path());
        std::ofstream(dir_ / rel, std::ios::binary) << bytes;
    }
    // Built on first use, so whatever a test writes before its first rt() or res() call is there
    // when the runtime starts.
    engine::Runtime& rt() {
        if (!rt_) {
            engine::RuntimeOptions options;
            options.assetDir = dir_.string();
            rt_ = std::make_unique<engine::Runtime>(std::move(options));
        }
        return *rt_;
    }
    Resources& res() { return rt().Get<Resources>(); }

    fs::path dir_;
    std::unique_ptr<engine::Runtime> rt_;
};

TEST_F(ResourcesTest, TextLoadsWithoutByteOrderMarkAndIsKept) {
    Write("Resources/Localization/English/translation.csv", "\xEF\xBB\xBFkey,value\nHELLO,Hi\n");
    Write("Resources/Config/both.txt", "from txt");
    Write("Resources/Config/both.json", "{}");
    // Only two of the three byte order mark bytes are here, so the text must come back unchanged;
    // the full mark in translation.csv is dropped.
    Write("Resources/plain.json", "\xEF\xBB{\"bom\":\"cut short\"}");

    auto t = res().LoadText("Localization/English/translation");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name, "translation");
    EXPECT_EQ(t->text, "key,value\nHELLO,Hi\n");
    // With both extensions present, the .txt file wins over the .json one.
    EXPECT_EQ(res().LoadText("Config/both")->text, "from txt");
    EXPECT_EQ(res().LoadText("plain")->text, "\xEF\xBB{\"bom\":\"cut short\"}");

    // Deleting the file shows that the second load returns the same object from memory instead of
    // reading the disk again.
    fs::remove(dir_ / "Resources/Localization/English/translation.csv");
    EXPECT_EQ(res().LoadText("Localization/English/translation"), t);
}

TEST_F(ResourcesTest, MissingAssetsAreNull) {
    // This file makes Localization a real folder and German.txt a real file, so the nulls below
    // come from the path rules and not from absent entries.
    Write("Resources/Localization/German.txt", "x");
    EXPECT_EQ(res().LoadText("Localization/French"), nullptr);
    EXPECT_EQ(res().LoadText("Localization"), nullptr) << "a folder is not a text";
    EXPECT_EQ(res().LoadText("Localization/German.txt"), nullptr) << "paths carry no extension";
    EXPECT_EQ(res().LoadClip("NoSuchClip"), nullptr);
    EXPECT_EQ(res().LoadTemplate("Cars/None"), nullptr);
    EXPECT_EQ(res().Load<int>("nothing"), nullptr);
}

TEST_F(ResourcesTest, PathsOutsideTheResourcesFolderAreRefused) {
    // Real files sit at every place the bad paths would reach.
    Write("secret.txt", "outside");
    Write("secret.wav", "RIFF");
    Write("Resources/a/secret.txt", "inside");
    // Some of these, such as "a//secret" and "./a/secret", would still end inside Resources. They
    // are refused for their spelling, so one asset can't be reached under several paths.
    const std::string bad[] = {
        "../secret", "a/../../secret", "a/..",       (dir_ / "secret").string(),
        "/secret",   "a//secret",      "./a/secret", "a\\..\\..\\secret",
        "",          "a/secret/"};
    for (const auto& path : bad) {
        EXPECT_EQ(res().LoadText(path), nullptr) << path;
        EXPECT_EQ(res().LoadClip(path), nullptr) << path;
        EXPECT_FALSE(Resources::ValidPath(path)) << path;
    }
    // Registration follows the same path rule: the template is not stored, and the log says why.
    res().RegisterTemplate("../escape", {"x", {}});
    EXPECT_EQ(res().LoadTemplate("../escape"), nullptr);
    EXPECT_TRUE(rt().log().Contains("bad path"));
    EXPECT_EQ(res().LoadText("a/secret")->text, "inside");
}

TEST_F(ResourcesTest, ClipsComeFromTheListOrWavFiles) {
    // The list mixes a comment, a blank line, a Windows line end, stray spaces and a tab, a name
    // without a length, a length that is no number, and a name with a folder.
    Write(
        "Resources/clips.txt",
        "# effects\n\nCountdown 1.25\r\n  Checkpoint\t0.5  \nPlain\nBroken abc\nSounds/Horn 0.4\n");
    Write("Resources/Sounds/Engine.wav", "RIFF");

    auto countdown = res().LoadClip("Countdown");
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->name, "Countdown");
    EXPECT_FLOAT_EQ(countdown->length, 1.25f);
    EXPECT_EQ(res().LoadClip("Countdown"), countdown) << "one clip object per path";
    EXPECT_FLOAT_EQ(res().LoadClip("Checkpoint")->length, 0.5f);
    // A missing length and an unreadable one both give a clip of length 0 rather than null.
    EXPECT_EQ(res().LoadClip("Plain")->length, 0.0f);
    EXPECT_EQ(res().LoadClip("Broken")->length, 0.0f);
    EXPECT_TRUE(rt().log().Contains("bad length"));
    EXPECT_EQ(res().LoadClip("Sounds/Horn")->name, "Horn");
    // Engine is not in the list, so it is found through its .wav file.
    EXPECT_EQ(res().LoadClip("Sounds/Engine")->name, "Engine");
    EXPECT_EQ(res().LoadClip("# effects"), nullptr);
    EXPECT_EQ(res().LoadClip("effects"), nullptr);
}

// TextProblem returns an empty string for a usable text and otherwise a phrase that follows the
// file name. The rejected byte cases break UTF-8 rules: a character in more bytes than it needs, a
// surrogate, a value past the Unicode limit, and a sequence that ends early. The "nul" case passes
// its length of 3 because a plain literal would stop at the zero byte.
TEST_F(ResourcesTest, TextProblemsNameWhatIsWrongWithTheFile) {
    struct Case {
        const char* name;
        std::string bytes;  // empty: written as a folder
        const char* problem;
    } cases[] = {
        {"plain", "scenes = A\n", ""},
        {"accents", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x97\n", ""},
        {"blank", " \r\n\t\n", "is empty"},
        {"nul", std::string("a\0b", 3), "is not text"},
        {"latin1", "caf\xE9\n", "is not text"},
        {"overlong", "\xC0\xAF", "is not text"},
        {"surrogate", "\xED\xA0\x80", "is not text"},
        {"beyond", "\xF4\x90\x80\x80", "is not text"},
        {"cut", "ab\xE2\x82", "is not text"},
        {"folder", "", "is not a file"},
    };
    for (const auto& c : cases) {
        const std::string rel = std::string("Resources/") + c.name + ".txt";
        if (c.bytes.empty())
            fs::create_directories(dir_ / rel);
        else
            Write(rel, c.bytes);
        std::string file;
        EXPECT_EQ(res().TextProblem(c.name, &file), c.problem) << c.name;
        EXPECT_EQ(file, (dir_ / rel).string()) << c.name;
    }
    std::string file;
    EXPECT_EQ(res().TextProblem("absent", &file), "is missing");
    // Even with nothing on disk, the reported path is the .txt one, so a message can name the file
    // to supply.
    EXPECT_EQ(file, (dir_ / "Resources/absent.txt").string());
}

TEST_F(ResourcesTest, AnUnusableClipListFallsBackOnTheBuiltInOneSaidOnce) {
    Write("Resources/clips.txt", "\xFF\xFE binary\n");
    // The built-in text is set before the first LoadClip, which is when the broken list is found
    // and replaced.
    res().SetBuiltInText("clips", "Countdown 1.25\n");
    EXPECT_FLOAT_EQ(res().LoadClip("Countdown")->length, 1.25f);
    EXPECT_EQ(rt().Get<engine::Notices>().Take(),
              std::vector<std::string>{(dir_ / "Resources/clips.txt").string() +
                                       " is not text; the game plays the clip list built into it"});
    // Take empties the queue, so the single notice is not handed out again.
    EXPECT_TRUE(rt().Get<engine::Notices>().Take().empty());
}

TEST(ResourcesAssetsTest, TheGameClipListIsComplete) {
    engine::Runtime rt;
    auto& res = rt.Get<Resources>();
    for (const char* name :
         {"WheelsEffect", "PaintEffect", "ChangeSoundEffect", "PurchaseEffect", "MoneyCount",
          "Countdown", "Checkpoint", "FlashRadar", "RestartPosSoundEffect", "CarStart",
          "CarBeepBeep", "reward_collect"}) {
        auto clip = res.LoadClip(name);
        ASSERT_NE(clip, nullptr) << name;
        // Zero is what a missing or malformed length gives, so this bound also catches a bad entry
        // in the list.
        EXPECT_GT(clip->length, 0.0f) << name;
        EXPECT_LT(clip->length, 2.0f) << name;
    }
}

TEST_F(ResourcesTest, RegisteredAssetsLoadByPathAndType) {
    res().RegisterTemplate("Cars/Sedan", {"", [](engine::GameObject&) {}});
    const engine::Template* t = res().LoadTemplate("Cars/Sedan");
    ASSERT_NE(t, nullptr);
    // A template registered without a name takes the last part of its path.
    EXPECT_EQ(t->name, "Sedan");
    res().RegisterTemplate("Cars/Sedan", {"Sedan2", {}});
    // Registering the path again replaces the contents in place, so a pointer obtained earlier
    // stays valid and sees the new name.
    EXPECT_EQ(res().LoadTemplate("Cars/Sedan"), t);
    EXPECT_EQ(t->name, "Sedan2");

    res().Register<int>("Tuning/maxSpeed", std::make_shared<const int>(240));
    EXPECT_EQ(*res().Load<int>("Tuning/maxSpeed"), 240);
    // The type must match exactly: an int asset is not found as a long, nor as a text.
    EXPECT_EQ(res().Load<long>("Tuning/maxSpeed"), nullptr);
    EXPECT_EQ(res().LoadText("Tuning/maxSpeed"), nullptr);

    Write("Resources/Localization/English.txt", "from file");
    res().Register<engine::TextAsset>(
        "Localization/English",
        std::make_shared<const engine::TextAsset>(engine::TextAsset{"English", "from code"}));
    // A registered asset takes precedence over a file at the same path.
    EXPECT_EQ(res().LoadText("Localization/English")->text, "from code");
}

}  // namespace
