// The garage's views as the search in garage_views.cpp finds them for the roster's bodies
// (tests/garage_views_table_test.cpp runs the search and says the new rows when they change).
#include "scenes/garage_views.h"

namespace brontavel {

namespace {

constexpr GarageOrbit kOrbit{{0.0000f, 0.3000f, 0.0000f}, 5.295410f};
constexpr std::array<GarageView, kGarageViewCount> kViews{{
    {{0.0000f, 1.1565f, 4.3130f}, {10.0000f, 180.0000f, 0.0000f}},
    {{-3.3294f, 1.4010f, 3.9679f}, {12.0000f, 140.0000f, 0.0000f}},
    {{6.0000f, 2.0000f, 0.0000f}, {10.0000f, -90.0000f, 0.0000f}},
    {{3.2338f, 1.5133f, 2.6647f}, {15.0000f, 235.0000f, 0.0000f}},
    {{-3.3335f, 0.8675f, 2.6040f}, {8.0000f, 125.0000f, 0.0000f}},
    {{-3.3335f, 0.8675f, -2.6040f}, {8.0000f, 55.0000f, 0.0000f}},
    {{0.0000f, 1.0567f, -5.9611f}, {8.0000f, 0.0000f, 0.0000f}},
    {{0.0000f, 2.1238f, -4.6816f}, {22.0000f, 0.0000f, 0.0000f}},
    {{-6.0000f, 3.0000f, -6.0000f}, {20.0000f, 45.0000f, 0.0000f}},
}};

}  // namespace

const std::array<GarageView, kGarageViewCount>& GarageViews() { return kViews; }
const GarageOrbit& TheGarageOrbit() { return kOrbit; }

}  // namespace brontavel
