#include "cars/handling.h"

#include <vector>

namespace brontavel {

namespace {

struct Row {
    std::string_view model;
    float mass;
    Drivetrain drive;
    float maxRpm;
    float maxTorque;
    float finalDrive;  // top gear reaches the maximum engine speed at the car's top speed
    float drag;
};

// Matched to the roster's 0-100 km/h times and top speeds.
constexpr Row kRows[] = {
    {"Skyline", 1560, Drivetrain::All, 7000, 202, 4.863f, 0.2989f},
    {"GT86", 1240, Drivetrain::Rear, 7400, 153, 5.029f, 0.2236f},
    {"M3", 1500, Drivetrain::Rear, 7500, 205, 5.097f, 0.3089f},
    {"Challenger", 1940, Drivetrain::Rear, 6500, 521, 3.695f, 0.4196f},
    {"Mustang", 1700, Drivetrain::Rear, 7500, 357, 4.689f, 0.4412f},
    {"Camaro", 1650, Drivetrain::Rear, 6500, 352, 4.064f, 0.3710f},
    {"M4", 1580, Drivetrain::Rear, 7200, 372, 4.502f, 0.4441f},
    {"Viper", 1520, Drivetrain::Rear, 6500, 511, 3.226f, 0.2766f},
    {"GTR", 1750, Drivetrain::All, 7000, 636, 3.530f, 0.3952f},
    {"R8", 1590, Drivetrain::All, 8500, 363, 4.286f, 0.2658f},
    {"Porsche911", 1500, Drivetrain::All, 7500, 470, 3.722f, 0.2955f},
    {"F458", 1480, Drivetrain::Rear, 9000, 389, 4.329f, 0.2664f},
    {"SVJ", 1575, Drivetrain::All, 8500, 563, 3.691f, 0.2718f},
    {"Bugatti", 1995, Drivetrain::All, 6700, 1109, 2.436f, 0.2482f},
    {"Regera", 1470, Drivetrain::All, 8250, 757, 3.145f, 0.2439f},
    {"STO", 1340, Drivetrain::All, 8500, 692, 3.054f, 0.1919f},
    {"CanAm", 700, Drivetrain::Rear, 8000, 167, 7.816f, 0.8848f},
    {"HotRod", 1100, Drivetrain::Rear, 6500, 422, 3.387f, 0.2690f},
    {"Cayenne", 2100, Drivetrain::All, 6500, 384, 4.147f, 0.4209f},
    {"Wrangler", 2000, Drivetrain::All, 6500, 509, 3.763f, 0.4311f},
};

struct Table {
    Handling defaults;
    std::vector<std::pair<std::string_view, Handling>> cars;
    Table() {
        for (const Row& r : kRows) {
            Handling h;
            h.mass = r.mass;
            h.drive = r.drive;
            h.maxRpm = r.maxRpm;
            h.maxTorque = r.maxTorque;
            h.finalDrive = r.finalDrive;
            h.dragCoefficient = r.drag;
            cars.emplace_back(r.model, h);
        }
    }
};

const Table& TheTable() {
    static const Table table;
    return table;
}

}  // namespace

const Handling& HandlingFor(std::string_view model) {
    const Table& t = TheTable();
    for (const auto& [name, h] : t.cars)
        if (name == model) return h;
    return t.defaults;
}

}  // namespace brontavel
