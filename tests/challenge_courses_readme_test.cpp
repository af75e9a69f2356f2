// The scenes README lists every radar-gate course and parkour trial as the tables give them.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "driving/challenge_courses.h"
#include "engine/numbers.h"

namespace {

// Uses the engine's own number format, so the README has to write each figure exactly as the
// engine prints it.
std::string N(float v) {
    return engine::FloatToString(v);
}

std::string Zone(brontavel::world::Owner o) {
    return std::string(brontavel::world::SceneName(o));
}

// Builds one Markdown table row for each course, radar courses first. Inside a cell the test on an
// empty string puts a separator before every item but the first: points are joined as "x1, y1; x2,
// y2", single numbers with commas.
std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (const brontavel::RadarCourse& c : brontavel::RadarCourses()) {
        std::string corners, gates;
        for (auto p : c.corners)
            corners += (corners.empty() ? "" : "; ") + N(p.x) + ", " + N(p.y);
        for (float g : c.gates)
            gates += (gates.empty() ? "" : ", ") + N(g);
        rows.push_back("| RadarChallenge" + std::to_string(c.number) + " | " + Zone(c.zone) +
                       " | " + corners + " | " + gates + " | " + std::to_string(c.laps) +
                       (c.showLaps ? " (shown)" : " (hidden)") + " | " + N(c.target) + " | " +
                       c.what + " |");
    }
    for (const brontavel::ParkourCourse& c : brontavel::ParkourCourses()) {
        std::string checkpoints, jumps, obstacles, zones;
        for (float a : c.checkpoints)
            checkpoints += (checkpoints.empty() ? "" : ", ") + N(a);
        for (const auto& j : c.jumps)
            jumps += (jumps.empty() ? "" : "; ") + N(j.at) + " (" + N(j.length) + " m, " +
                     N(j.height) + " m high)";
        for (const auto& b : c.obstacles)
            obstacles += (obstacles.empty() ? "" : "; ") + N(b.at) + " at " + N(b.right);
        for (const auto& z : c.speedZones)
            zones += (zones.empty() ? "" : "; ") + N(z.from) + " .. " + N(z.to);
        // Spacing, units and column order are part of the match, so a change here needs the same
        // change in the README.
        rows.push_back("| Parkour" + std::to_string(c.number) + " | " + Zone(c.zone) + " | " +
                       c.road + " from " + N(c.start.x) + ", " + N(c.start.y) + ", yaw " +
                       N(c.yaw) + " | " + checkpoints + " | " + jumps + " | " + obstacles + " | " +
                       zones + " | " + N(c.timeToBeat) + " |");
    }
    return rows;
}

TEST(ChallengeCoursesReadme, ListsEveryCourse) {
    // The macro must be a string literal, as it is joined to the path at compile time. If the file
    // cannot be opened, the text stays empty and the rows are reported missing.
    std::ifstream in(BRONTAVEL_SOURCE_DIR "/scenes/README.md");
    std::stringstream text;
    text << in.rdbuf();
    // The added newline requires the row to end its line, and EXPECT lets one run list all missing
    // rows.
    for (const std::string& row : Rows())
        EXPECT_NE(text.str().find(row + "\n"), std::string::npos) << "missing:\n" << row;
}

}  // namespace
