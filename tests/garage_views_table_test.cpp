// The garage's views the game reads are the ones the search over the roster's bodies finds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "scenes/garage_views.h"

namespace {

// Compares axis by axis with a tolerance of 0.001. Angles are compared as plain numbers, so 0 and
// 360 degrees count as different.
bool Near(engine::Vector3 a, engine::Vector3 b) {
    return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f && std::fabs(a.z - b.z) < 1e-3f;
}

// Formats a vector as a C++ initializer to paste into the table. Four decimals round by at most
// 0.00005, well inside the tolerance of Near.
std::string Row(engine::Vector3 v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "{%.4ff, %.4ff, %.4ff}", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    return buf;
}

TEST(GarageViewsTable, IsWhatTheSearchOverTheBodiesFinds) {
    const auto searched = brontavel::SearchGarageViews();
    const brontavel::GarageOrbit orbit = brontavel::SearchGarageOrbit();
    // A mismatch is only remembered here, so the loop still builds every row and one failure
    // prints the whole replacement table.
    bool same = Near(orbit.pivot, brontavel::TheGarageOrbit().pivot) &&
                std::fabs(orbit.distance - brontavel::TheGarageOrbit().distance) < 1e-3f;
    std::string table = "kOrbit{" + Row(orbit.pivot) + ", " + std::to_string(orbit.distance) + "f}\nkViews{{\n";
    for (size_t i = 0; i < searched.size(); ++i) {
        // Once same is false the comparisons are skipped, but the row below is still added.
        same = same && Near(searched[i].position, brontavel::GarageViews()[i].position) &&
               Near(searched[i].euler, brontavel::GarageViews()[i].euler);
        table += "    {" + Row(searched[i].position) + ", " + Row(searched[i].euler) + "},\n";
    }
    EXPECT_TRUE(same) << "scenes/garage_views_table.cpp should read:\n" << table << "}}";
}

}  // namespace
