/*
 * Builds the table of cars at compile time, checks it there and answers look-ups in it at run
 * time. A row starts in Roster or Outside, gains its record in Customized and takes its exceptions
 * from With; PlaceOnRoster and WithBodies then fill in the roster place and the body by model
 * name. The look-ups hand out pointers, references and spans into that one constant table, so they
 * stay valid for the whole run and nobody owns them. StoreFirstRunWrites is the part that changes
 * something outside: it writes a car's default settings to the store.
 */
#include "cars/definitions.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/store.h"

namespace brontavel {

namespace {

using namespace record;

// Each definition takes its roster place from kRosterOrder.
template <std::size_t N>
consteval std::array<CarDefinition, N> PlaceOnRoster(std::array<CarDefinition, N> table) {
    // Looks each model up in kRosterOrder, so the order of the rows in the table does not decide a
    // car's place. A model that is not listed there, such as the MX5, keeps kNoRosterPlace.
    for (CarDefinition& d : table) {
        d.rosterIndex = kNoRosterPlace;
        for (int place = 0; place < kRosterSize; ++place)
            if (kRosterOrder[static_cast<std::size_t>(place)] == d.model) d.rosterIndex = place;
    }
    return table;
}

// A car's name and what its garage and its driving car offer; Customized adds its record.
constexpr CarDefinition Uncustomized(std::string_view model, Capabilities variant, int spoilers) {
    // Both scenes start with the same capabilities, and the model name doubles as the prefix until
    // a later step replaces it. Fields not set here keep the defaults of CarDefinition.
    CarDefinition d;
    d.model = model;
    d.prefix = model;
    d.garage = variant;
    d.driving = variant;
    d.spoilerCount = spoilers;
    return d;
}

// A roster car: its place, price, unlock rule, stats and handling.
constexpr CarDefinition Roster(std::string_view model, Unlock unlock, int price,
                               std::string_view event, float power, float speed,
                               std::string_view classCar, char badge, Capabilities variant,
                               int spoilers, HandlingOverrides handling) {
    // rosterIndex is not set here, because PlaceOnRoster fills it in for the whole table at once.
    CarDefinition d = Uncustomized(model, variant, spoilers);
    d.unlock = unlock;
    d.price = price;
    d.unlockEvent = event;
    d.power = power;
    d.speed = speed;
    d.classCar = classCar;
    d.badge = badge;
    d.handling = handling;
    return d;
}

// Takes the row by value, lets `change` edit the copy and returns it, which allows a row's
// exceptions to stand inside the constant table. Wrapped around Customized it runs last, so what
// it sets wins.
template <typename F>
constexpr CarDefinition With(CarDefinition d, F change) {
    change(d);
    return d;
}

// A car outside the roster.
constexpr CarDefinition Outside(std::string_view model, Capabilities variant, int spoilers) {
    // Leaves the price, unlock rule, stats and handling at their defaults.
    return Uncustomized(model, variant, spoilers);
}

// The tyres, balance and steering of each kind of car: street tyres hold about 0.85 g on an
// off-roader to about 1.2 g on a hypercar, the rear a little more than the front (the front
// lets go first), and the lock gives a turning circle of about 10 to 12.5 m.
constexpr HandlingKind kHypercar{1.22f, 1.06f, 31.5f, 5, 220};
constexpr HandlingKind kSupercar{1.15f, 1.06f, 32, 5, 210};
constexpr HandlingKind kSportsCar{1.10f, 1.06f, 33.5f, 5.5f, 200};
constexpr HandlingKind kCoupe{0.99f, 1.06f, 37, 6, 180};
constexpr HandlingKind kMuscleCar{0.94f, 1.06f, 32.5f, 6, 180};
constexpr HandlingKind kHotRod{0.93f, 1.04f, 33.5f, 6, 170};
constexpr HandlingKind kSuv{0.86f, 1.08f, 31, 6, 160};
constexpr HandlingKind kOffRoader{0.835f, 1.08f, 30.5f, 6, 150};
constexpr HandlingKind kBuggy{0.88f, 1.06f, 39, 7, 140};

// Spelled out field by field, with the values that Roster and Customized would give it. Its roster
// place and body are absent because the two passes over the table add them. Designated
// initialisers must follow the order in which CarDefinition declares its members.
constexpr CarDefinition kGT86{
    .model = "GT86",
    .unlock = Unlock::Coins,
    .price = 4000,
    .unlockEvent = "Compra_GT86",
    .power = 7.6f,
    .speed = 230,
    .classCar = "M",
    .badge = 'M',
    .customizable = true,
    .prefix = "GT86",
    .garage = kVariantF,
    .driving = kVariantF,
    .spoilerCount = 3,
    .bodyTexture = true,
    .garageNoDesign = NoDesignMap::BodyTexture,
    .drivingNoDesign = NoDesignMap::BodyTexture,
    .garageFirstRun = {{Write(kWheels, 3), Write(kColorW, 2), Write(kIntTypeColor, 1),
                        Write(kColor, 13), Write(kAleron, 1), kWriteMarker}},
    .drivingFirstRun = kBlockG,
    .drivingRimColour = 8,
    .handling = Handles(Drive(1240, Drivetrain::Rear, 7400, 153, 5.029f, 0.2236f),
                        kCoupe, 36),
};

// A roster car the family serves: its record under its model name, block G when it is driven
// first, and the map its paint gets without a design in each scene.
constexpr CarDefinition Customized(CarDefinition d, NoDesignMap garageNoDesign,
                                   NoDesignMap drivingNoDesign, FirstRunBlock garageFirstRun) {
    // Sets the same driving block and rim colour for each car it is given. A car that differs, as
    // the STO, CanAm, HotRod, Cayenne and Wrangler do, has to be changed by a With around this
    // call, since a value set before it would be overwritten.
    d.customizable = true;
    d.prefix = d.model;
    d.garageNoDesign = garageNoDesign;
    d.drivingNoDesign = drivingNoDesign;
    d.garageFirstRun = garageFirstRun;
    d.drivingFirstRun = kBlockG;
    d.drivingRimColour = 8;
    return d;
}

// Short names for the table. Where a row gives two of them, the first is for the garage and the
// second for the driving scene.
constexpr NoDesignMap kBody = NoDesignMap::BodyTexture;
constexpr NoDesignMap kCleared = NoDesignMap::Cleared;
constexpr NoDesignMap kKept = NoDesignMap::Kept;

// First-run blocks that more than one scene or car writes.
constexpr FirstRunBlock kBlockMarkerOnly{{kWriteMarker}};
// The marker stands last because the writes go out in block order: if the run stops halfway, no
// marker is left behind to say that the defaults are there.
constexpr FirstRunBlock kBlockHotRod{{Write(kColorW, 1), Write(kColor, 4), kWriteMarker}};
constexpr FirstRunBlock kBlockWrangler{
    {Write(kColorW, 1), Write(kIntTypeColor, 1), Write(kColor, 14), kWriteMarker}};

// ---- the bodies
//
// Each car's looks: a body of the window's one generator. Sizes follow the cars they stand
// for; the kinds read at a glance (the low wide hypercars, the long-hood muscle cars, the
// compact coupes, the tall SUV, the open off-roader, the open-wheel hot rod, the buggy).

struct NamedBody {
    // The name that ties a body to its definition. It must equal CarDefinition::model exactly; a
    // body whose name matches no car is simply not used.
    std::string_view model;
    CarBody body;
};

// A closed car: its size, axles, heights, hood and deck, windows and wheels.
constexpr CarBody Closed(float length, float width, float height, float wheelbase, float track,
                         float frontOverhang, float clearance, float nose, float belt, float tail,
                         float hood, float deck, float rake, float rearRake, float wheel,
                         float tyre) {
    // The sixteen numbers are told apart by position alone, so two that change places still
    // compile and give a misshapen car. Whatever is not listed here, such as lamps, grille, roof
    // and flares, keeps its default until Shaped changes it.
    CarBody b;
    b.length = length, b.width = width, b.height = height;
    b.wheelbase = wheelbase, b.track = track, b.frontOverhang = frontOverhang;
    b.clearance = clearance;
    b.noseHeight = nose, b.belt = belt, b.tailHeight = tail;
    // The nose is 0.22 m narrower than the body unless Shaped says otherwise: the GT86, 1.78 m
    // wide, gets a nose of 1.56 m.
    b.noseWidth = width - 0.22f;
    b.hood = hood, b.deck = deck, b.rake = rake, b.rearRake = rearRake;
    b.wheelRadius = wheel, b.tyreWidth = tyre;
    return b;
}

// Does for a body what With does for a definition: it edits a copy after Closed has filled it, so
// it can also replace the nose width that Closed worked out.
template <typename F>
constexpr CarBody Shaped(CarBody b, F change) {
    change(b);
    return b;
}

// Bodies are found by name, so these rows need not follow the order of the definitions.
constexpr NamedBody kBodies[] = {
    // compact and mid-size coupes and saloons
    {"Skyline", Shaped(Closed(4.60f, 1.79f, 1.36f, 2.67f, 1.50f, 0.95f, 0.13f, 0.68f, 0.86f, 0.92f,
                              1.45f, 0.85f, 58, 58, 0.33f, 0.24f),
                       [](CarBody& b) { b.lamps = Lamps::Round, b.grille = 0.45f, b.flare = 0.03f; })},
    {"GT86", Shaped(Closed(4.24f, 1.78f, 1.29f, 2.57f, 1.52f, 0.86f, 0.12f, 0.62f, 0.82f, 0.86f,
                           1.35f, 0.70f, 62, 55, 0.32f, 0.22f),
                    [](CarBody& b) { b.grille = 0.55f, b.flare = 0.03f, b.cabinWidth = 0.8f; })},
    {"M3", Shaped(Closed(4.50f, 1.80f, 1.39f, 2.73f, 1.51f, 0.85f, 0.13f, 0.68f, 0.88f, 0.96f, 1.38f,
                         0.92f, 60, 56, 0.32f, 0.23f),
                  [](CarBody& b) { b.lamps = Lamps::Square, b.grille = 0.28f, b.cabinWidth = 0.8f; })},
    {"M4", Shaped(Closed(4.67f, 1.87f, 1.38f, 2.81f, 1.58f, 0.86f, 0.12f, 0.70f, 0.90f, 0.95f, 1.45f,
                         0.85f, 60, 60, 0.34f, 0.25f),
                  [](CarBody& b) { b.grille = 0.32f, b.intakes = true, b.flare = 0.03f; })},
    {"GTR", Shaped(Closed(4.71f, 1.90f, 1.37f, 2.78f, 1.60f, 0.92f, 0.12f, 0.72f, 0.90f, 0.98f, 1.50f,
                          0.70f, 60, 64, 0.35f, 0.26f),
                   [](CarBody& b) { b.grille = 0.6f, b.intakes = true, b.flare = 0.03f; })},
    {"Porsche911", Shaped(Closed(4.52f, 1.85f, 1.30f, 2.45f, 1.56f, 1.02f, 0.11f, 0.60f, 0.78f, 0.90f,
                                 1.25f, 0.75f, 60, 64, 0.34f, 0.26f),
                          [](CarBody& b) {
                              b.lamps = Lamps::Round, b.grille = 0.3f, b.flare = 0.07f, b.lightBar = true;
                              // Replaces the 1.63 m that Closed derives from the width of 1.85 m,
                              // for a narrower nose.
                              b.noseWidth = 1.5f, b.noseTaper = 1.0f;
                          })},
    // muscle cars: long hoods, tall flat noses
    {"Challenger", Shaped(Closed(5.00f, 1.92f, 1.45f, 2.95f, 1.62f, 1.02f, 0.14f, 0.86f, 0.98f, 1.00f,
                                 1.85f, 1.05f, 58, 55, 0.35f, 0.27f),
                          [](CarBody& b) {
                              b.lamps = Lamps::Round, b.grille = 0.88f, b.scoop = true, b.lightBar = true;
                              // Wider than the 1.70 m Closed would give; with the small taper this
                              // keeps the front nearly as broad as the 1.92 m body.
                              b.noseWidth = 1.84f, b.noseTaper = 0.3f, b.cabinWidth = 0.8f;
                          })},
    {"Mustang", Shaped(Closed(4.78f, 1.92f, 1.38f, 2.72f, 1.60f, 0.92f, 0.13f, 0.80f, 0.95f, 0.98f, 1.72f,
                              0.80f, 62, 66, 0.35f, 0.26f),
                       [](CarBody& b) { b.grille = 0.55f, b.noseTaper = 0.45f; })},
    {"Camaro", Shaped(Closed(4.78f, 1.90f, 1.35f, 2.81f, 1.60f, 0.90f, 0.13f, 0.80f, 0.98f, 1.02f, 1.75f,
                             0.95f, 64, 60, 0.35f, 0.27f),
                      [](CarBody& b) { b.grille = 0.7f, b.scoop = true, b.noseTaper = 0.4f; })},
    {"Viper", Shaped(Closed(4.46f, 1.94f, 1.25f, 2.51f, 1.62f, 0.98f, 0.11f, 0.62f, 0.82f, 0.86f, 1.95f,
                            0.45f, 62, 60, 0.35f, 0.28f),
                     [](CarBody& b) {
                         b.grille = 0.55f, b.intakes = true, b.flare = 0.08f, b.scoop = true;
                         b.noseWidth = 1.5f, b.noseTaper = 1.0f, b.cabinWidth = 0.62f;
                     })},
    // mid-engined supercars and hypercars: low, wide, short hoods and long engine decks
    {"R8", Shaped(Closed(4.43f, 1.94f, 1.24f, 2.65f, 1.64f, 1.00f, 0.11f, 0.58f, 0.80f, 0.96f, 1.05f,
                         1.30f, 64, 55, 0.35f, 0.27f),
                  [](CarBody& b) { b.grille = 0.55f, b.intakes = true, b.flare = 0.04f; })},
    {"F458", Shaped(Closed(4.53f, 1.94f, 1.21f, 2.65f, 1.66f, 1.08f, 0.10f, 0.55f, 0.78f, 0.92f, 1.10f,
                           1.25f, 66, 59, 0.35f, 0.27f),
                    [](CarBody& b) {
                        b.grille = 0.5f, b.intakes = true, b.flare = 0.06f;
                        b.noseWidth = 1.55f, b.noseTaper = 0.9f, b.cabinWidth = 0.66f;
                    })},
    {"SVJ", Shaped(Closed(4.94f, 2.10f, 1.14f, 2.70f, 1.72f, 1.12f, 0.10f, 0.48f, 0.74f, 0.92f, 1.20f,
                          1.50f, 70, 58, 0.36f, 0.30f),
                   [](CarBody& b) {
                       b.grille = 0.6f, b.intakes = true, b.flare = 0.06f;
                       b.noseWidth = 1.75f, b.noseTaper = 1.0f, b.cabinWidth = 0.6f;
                   })},
    {"Bugatti", Shaped(Closed(4.54f, 2.04f, 1.21f, 2.71f, 1.72f, 1.02f, 0.11f, 0.62f, 0.82f, 1.00f,
                              1.15f, 1.30f, 64, 62, 0.36f, 0.30f),
                       [](CarBody& b) {
                           b.grille = 0.26f, b.intakes = true, b.flare = 0.1f, b.lightBar = true;
                           b.noseWidth = 1.7f, b.noseTaper = 0.9f, b.cabinWidth = 0.56f;
                           // Larger and wider than the 0.36 m wheels and 0.30 m tyres passed to
                           // Closed, which the front axle keeps.
                           b.rearWheelRadius = 0.37f, b.rearTyreWidth = 0.34f;
                       })},
    {"Regera", Shaped(Closed(4.56f, 2.05f, 1.13f, 2.66f, 1.70f, 1.06f, 0.10f, 0.50f, 0.76f, 0.96f, 1.10f,
                             1.35f, 68, 62, 0.35f, 0.29f),
                      [](CarBody& b) {
                          b.grille = 0.5f, b.intakes = true, b.flare = 0.07f, b.lightBar = true;
                          b.noseWidth = 1.6f, b.noseTaper = 1.1f, b.cabinWidth = 0.58f;
                      })},
    {"STO", Shaped(Closed(4.55f, 1.95f, 1.22f, 2.62f, 1.68f, 1.06f, 0.10f, 0.52f, 0.78f, 1.00f, 1.05f,
                          1.40f, 66, 54, 0.35f, 0.29f),
                   [](CarBody& b) {
                       b.grille = 0.6f, b.intakes = true, b.flare = 0.06f, b.scoop = true;
                       b.noseWidth = 1.65f, b.noseTaper = 0.9f, b.cabinWidth = 0.62f;
                   })},
    // the side-by-side buggy: a narrow tub in a tube cage, its tall wheels out in the open
    {"CanAm", Shaped(Closed(3.35f, 1.30f, 1.72f, 2.35f, 1.66f, 0.45f, 0.36f, 0.78f, 0.94f, 0.94f, 0.85f,
                            0.55f, 35, 10, 0.40f, 0.28f),
                     [](CarBody& b) {
                         // The track of 1.66 m is wider than the 1.30 m body, so the wheel centres
                         // lie 0.83 m from the middle while the body's sides end at 0.65 m.
                         b.roof = Roof::Cage, b.lamps = Lamps::Slim, b.grille = 0.5f;
                         b.noseWidth = 0.9f, b.noseTaper = 0.5f, b.cladding = true, b.archGap = 0;
                     })},
    // the hot rod: a narrow body between open wheels, the engine out of the hood, fat rear tyres
    {"HotRod", Shaped(Closed(3.95f, 1.20f, 1.36f, 2.68f, 1.56f, 0.38f, 0.18f, 0.95f, 1.00f, 0.92f, 1.80f,
                             0.50f, 22, 28, 0.30f, 0.18f),
                      [](CarBody& b) {
                          // The rear wheels have a radius of 0.38 m against 0.30 m in front. As on
                          // the buggy, the track exceeds the body's width, 1.56 m against 1.20 m,
                          // which leaves the wheels outside the body.
                          b.rearWheelRadius = 0.38f, b.rearTyreWidth = 0.30f;
                          b.lamps = Lamps::Round, b.grille = 0.85f, b.engine = true;
                          // Well under the 0.98 m that Closed derives from the body's width.
                          b.noseWidth = 0.62f, b.noseTaper = 1.2f, b.cabinWidth = 0.9f;
                      })},
    // the SUV: tall, the cabin to the tail
    {"Cayenne", Shaped(Closed(4.92f, 1.98f, 1.70f, 2.90f, 1.66f, 0.95f, 0.21f, 0.96f, 1.10f, 1.12f, 1.40f,
                              0.22f, 60, 38, 0.38f, 0.27f),
                       [](CarBody& b) {
                           b.grille = 0.55f, b.intakes = true, b.cladding = true, b.flare = 0.03f;
                           b.cabinWidth = 0.82f;
                       })},
    // the open off-roader: upright, flat-fronted, big tyres under wide flares
    {"Wrangler", Shaped(Closed(4.30f, 1.94f, 1.86f, 2.46f, 1.60f, 0.78f, 0.27f, 1.12f, 1.16f, 1.16f, 1.55f,
                               0.30f, 24, 0, 0.42f, 0.30f),
                        [](CarBody& b) {
                            b.roof = Roof::RollBar, b.lamps = Lamps::Round, b.grille = 0.62f;
                            b.flare = 0.12f, b.cladding = true, b.spare = true, b.archGap = 0.06f;
                            b.noseWidth = 1.6f, b.noseTaper = 0.25f;
                        })},
    // outside the roster: the roadster, the hatchbacks
    {"MX5", Shaped(Closed(3.92f, 1.73f, 1.23f, 2.31f, 1.50f, 0.80f, 0.12f, 0.62f, 0.82f, 0.86f, 1.35f,
                          0.95f, 62, 60, 0.31f, 0.21f),
                   [](CarBody& b) { b.roof = Roof::Open, b.grille = 0.45f; })},
    {"Golf", Shaped(Closed(4.26f, 1.80f, 1.45f, 2.64f, 1.54f, 0.88f, 0.14f, 0.76f, 0.96f, 1.00f, 1.12f,
                           0.16f, 58, 30, 0.32f, 0.22f),
                    [](CarBody& b) { b.grille = 0.5f, b.cabinWidth = 0.84f; })},
    {"Mini", Shaped(Closed(3.85f, 1.73f, 1.41f, 2.50f, 1.50f, 0.66f, 0.14f, 0.78f, 0.96f, 0.98f, 0.96f,
                           0.20f, 55, 15, 0.31f, 0.21f),
                    [](CarBody& b) { b.lamps = Lamps::Round, b.grille = 0.5f, b.cabinWidth = 0.86f; })},
};

// Each definition takes its body from kBodies (none: an empty body, which the checks refuse).
template <std::size_t N>
consteval std::array<CarDefinition, N> WithBodies(std::array<CarDefinition, N> table) {
    // Compares each definition with each body by name. Nothing stops at the first match, so if a
    // model stood in kBodies twice, the later body would be taken.
    for (CarDefinition& d : table)
        for (const NamedBody& b : kBodies)
            if (b.model == d.model) d.body = b.body;
    return table;
}

// The row count is part of the type: a new car needs it raised. Too many rows do not compile, and
// too few would leave default rows with no model at the end. Row order does not set the roster
// places, but CustomizableCars keeps it and PlaceOf returns the first match in it.
constexpr auto kDefinitions = WithBodies(PlaceOnRoster(std::array<CarDefinition, 23>{
    Customized(Roster("Skyline", Unlock::Owned, 0, "", 7.6f, 225, "D", 'D', kVariantF, 2,
                      Handles(Drive(1560, Drivetrain::All, 7000, 202, 4.863f, 0.2989f),
                              kCoupe, 37)),
               kCleared, kKept,
               {{Write(kIntTypeColor, 1), Write(kColor, 6), Write(kColorW, 1),
                 WriteAbsolute("SkylineNOS", 1), kWriteMarker}}),
    kGT86,
    Customized(Roster("M3", Unlock::Coins, 5000, "Compra_M3", 6.8f, 230, "M", 'M', kVariantF, 2,
                      Handles(Drive(1500, Drivetrain::Rear, 7500, 205, 5.097f, 0.3089f),
                              kCoupe, 35)),
               kCleared, kKept,
               {{Write(kWheels, 6), Write(kIntTypeColor, 1), Write(kColor, 2), kWriteMarker}}),
    With(Customized(
             Roster("Challenger", Unlock::Coins, 7000, "Compra_Challenger", 4.3f, 275, "M", 'M',
                    kVariantF, 3, Handles(Drive(1940, Drivetrain::Rear, 6500, 521, 3.695f, 0.4196f),
                                          kMuscleCar, 39)),
             kBody, kBody,
             {{Write(kWheels, 7), Write(kColorW, 1), Write(kColor, 13), kWriteMarker}}),
         [](CarDefinition& d) { d.bodyTexture = true; }),
    With(Customized(Roster("Mustang", Unlock::Coins, 6500, "Compra_Mustang", 4.6f, 250, "M", 'M',
                           kVariantP, 0,
                           Handles(Drive(1700, Drivetrain::Rear, 7500, 357, 4.689f, 0.4412f),
                                   kMuscleCar, 37)),
                    kCleared, kCleared,
                    {{Write(kWheels, 1), Write(kColorW, 2), Write(kColor, 14), kWriteMarker}}),
         [](CarDefinition& d) { d.reapplyResetsFlamePreview = true; }),
    With(Customized(Roster("Camaro", Unlock::Coins, 8500, "Compra_Camaro", 5.2f, 250, "M", 'M',
                           kVariantP, 0,
                           Handles(Drive(1650, Drivetrain::Rear, 6500, 352, 4.064f, 0.371f),
                                   kMuscleCar, 37)),
                    kCleared, kKept,
                    {{Write(kWheels, 9), Write(kColorW, 2), Write(kColor, 11), kWriteMarker}}),
         [](CarDefinition& d) {
             // No other row sets this threshold; the rest keep the default of CarDefinition.
             d.designBuyThreshold = 1200;
             d.reapplyResetsFlamePreview = true;
         }),
    With(Customized(Roster("M4", Unlock::Coins, 7500, "Compra_M4", 4.3f, 250, "C", 'C', kVariantF,
                           2, Handles(Drive(1580, Drivetrain::Rear, 7200, 372, 4.502f, 0.4441f),
                                      kSportsCar, 35)),
                    kBody, kBody,
                    {{Write(kWheels, 4), Write(kColorW, 2), Write(kColor, 12), kWriteMarker}}),
         [](CarDefinition& d) {
             // Goes together with kBody in the row above. CarAssets::For loads a body texture when
             // this flag is set and otherwise leaves it null, so a paint that falls back on the
             // body texture needs both.
             d.bodyTexture = true;
             d.reapplyResetsFlamePreview = true;
         }),
    With(Customized(Roster("Viper", Unlock::Coins, 10000, "Compra_Corvette", 3.5f, 315, "C", 'C',
                           kVariantP, 0,
                           Handles(Drive(1520, Drivetrain::Rear, 6500, 511, 3.226f, 0.2766f),
                                   kSportsCar, 34)),
                    kCleared, kKept, {{Write(kIntTypeColor, 1), Write(kColor, 5), kWriteMarker}}),
         [](CarDefinition& d) { d.templateField = "Corvette"; }),
    Customized(Roster("GTR", Unlock::Coins, 11000, "Compra_GTR", 3.0f, 310, "C", 'C', kVariantP, 0,
                      Handles(Drive(1750, Drivetrain::All, 7000, 636, 3.53f, 0.3952f),
                              kSportsCar, 34)),
               kCleared, kKept, {{Write(kWheels, 1), Write(kColorW, 1), kWriteMarker}}),
    // The R8's garage writes its marker before its defaults.
    Customized(Roster("R8", Unlock::Coins, 15000, "Compra_R8", 3.9f, 310, "B", 'B', kVariantP, 0,
                      Handles(Drive(1590, Drivetrain::All, 8500, 363, 4.286f, 0.2658f),
                              kSupercar, 33)),
               kCleared, kKept, {{kWriteMarker, Write(kColor, 20), Write(kIntTypeColor, 1)}}),
    With(Customized(Roster("Porsche911", Unlock::Coins, 14000, "Compra_911", 3.25f, 315, "B", 'B',
                           kVariantF, 2,
                           Handles(Drive(1500, Drivetrain::All, 7500, 470, 3.722f, 0.2955f),
                                   kSupercar, 33)),
                    kBody, kBody,
                    {{Write(kColorW, 2), Write(kColor, 11), Write(kAleron, 1), kWriteMarker}}),
         [](CarDefinition& d) {
             // Just the spawner field and the menu slot go by this shorter name. The record
             // prefix, the asset folder and the body still use "Porsche911".
             d.templateField = "P911";
             d.menuSlot = "P911";
             d.bodyTexture = true;
         }),
    Customized(Roster("F458", Unlock::Coins, 17000, "Compra_F458", 3.3f, 325, "B", 'B', kVariantF,
                      2, Handles(Drive(1480, Drivetrain::Rear, 9000, 389, 4.329f, 0.2664f),
                                 kSupercar, 33)),
               kCleared, kKept,
               {{Write(kWheels, 8), Write(kColorW, 2), Write(kColor, 14), kWriteMarker}}),
    With(Customized(Roster("SVJ", Unlock::Coins, 25000, "Compra_Aventador", 2.75f, 360, "A", 'A',
                           kVariantP, 0,
                           Handles(Drive(1575, Drivetrain::All, 8500, 563, 3.691f, 0.2718f),
                                   kHypercar, 33)),
                    kBody, kBody,
                    {{Write(kWheels, 2), Write(kColorW, 2), Write(kColor, 11), kWriteMarker}}),
         [](CarDefinition& d) {
             // Names the spawner field and nothing else: the car is still looked up as "SVJ", and
             // FindDefinition("Aventador") returns null.
             d.templateField = "Aventador";
             d.bodyTexture = true;
         }),
    Customized(Roster("Bugatti", Unlock::Coins, 30000, "Compra_Chiron", 2.5f, 430, "A", 'A',
                      kVariantF, 2,
                      Handles(Drive(1995, Drivetrain::All, 6700, 1109, 2.436f, 0.2482f),
                              kHypercar, 33.5f)),
               kCleared, kKept,
               {{Write(kWheels, 3), Write(kColorW, 2), Write(kIntTypeColor, 1), Write(kColor, 6),
                 kWriteMarker}}),
    With(Customized(Roster("Regera", Unlock::Coins, 45000, "Compra_Regera", 2.15f, 410, "A", 'A',
                           kVariantP, 0,
                           Handles(Drive(1470, Drivetrain::All, 8250, 757, 3.145f, 0.2439f),
                                   kHypercar, 32.5f)),
                    kBody, kBody, {{Write(kColorW, 1), Write(kColor, 8), kWriteMarker}}),
         [](CarDefinition& d) { d.bodyTexture = true; }),
    // The STO's garage keeps no first-run data and reads its flame colour as it is; both of
    // its classes put the reflection map on the paint.
    With(Customized(
             Roster("STO", Unlock::CoinsWithGoals, 50000, "Desbloqueado_Huracan", 2.15f, 435, "A",
                    'S', kVariantO, 0,
                    Handles(Drive(1340, Drivetrain::All, 8500, 692, 3.054f, 0.1919f),
                            kHypercar, 32.5f)),
             kCleared, kKept, FirstRunBlock{}),
         [](CarDefinition& d) {
             // Replaces the block G that Customized put there, so a first drive stores the marker
             // and no default looks.
             d.drivingFirstRun = kBlockMarkerOnly;
             d.startSetsReflection = true;
             d.applyReflectionFirst = true;
         }),
    // The CanAm keeps its record under the Golf's keys; its nitro counter keeps its own name.
    With(Customized(Roster("CanAm", Unlock::Review, 0, "Desbloqueado_CanAm", 4.0f, 160, "CA", 'Z',
                           kVariantO, 0,
                           Handles(Drive(700, Drivetrain::Rear, 8000, 167, 7.816f, 0.8848f),
                                   kBuggy, 40)),
                    kCleared, kKept,
                    {{Write(kWheels, 7), Write(kColorW, 1), Write(kColor, 14), kWriteMarker}}),
         [](CarDefinition& d) {
             // Has to come after Customized, which sets the prefix to the model name. The Golf row
             // further down ends up with the same prefix, so a change to the keys of one car
             // touches the other too.
             d.prefix = "Golf";
             d.drivingFirstRun = kBlockMarkerOnly;
             d.drivingApplyName = "CargarCuCanAmmizaciones";
         }),
    With(Customized(
             Roster("HotRod", Unlock::Distance1, 0, "Desbloqueado_HotRod", 3.0f, 300, "HR", 'Z',
                    kVariantN, 0, Handles(Drive(1100, Drivetrain::Rear, 6500, 422, 3.387f, 0.269f),
                                          kHotRod, 38)),
             kBody, kBody, kBlockHotRod),
         [](CarDefinition& d) {
             d.bodyTexture = true;
             // The same block as in the garage, so the car starts with the same colours whichever
             // scene opens its record first.
             d.drivingFirstRun = kBlockHotRod;
         }),
    // The Cayenne's applier writes the garage's two defaults before block G.
    With(Customized(
             Roster("Cayenne", Unlock::Distance2, 0, "Desbloqueado_Cayenne", 6.0f, 245, "D", 'Z',
                    kVariantP, 0, Handles(Drive(2100, Drivetrain::All, 6500, 384, 4.147f, 0.4209f),
                                          kSuv, 39)),
             kBody, kBody, {{Write(kWheels, 1), Write(kColor, 20), kWriteMarker}}),
         [](CarDefinition& d) {
             d.bodyTexture = true;
             // Unlike the garage's block, this one also stores a rim colour. That write carries no
             // fixed number: StoreFirstRunWrites puts in the configured colour its caller passes.
             d.drivingFirstRun = {
                 {Write(kWheels, 1), Write(kColor, 20), kWriteConfiguredRimColour, kWriteMarker},
                 8};
         }),
    // Without a design the Wrangler's paint keeps the last map it had, in both scenes.
    With(Customized(
             Roster("Wrangler", Unlock::Bundles, 0, "Desbloqueado_Wrangler", 4.5f, 270, "M", 'Z',
                    kVariantN, 0, Handles(Drive(2000, Drivetrain::All, 6500, 509, 3.763f, 0.4311f),
                                          kOffRoader, 41.5f)),
             kKept, kKept, kBlockWrangler),
         [](CarDefinition& d) {
             d.bigCar = true;
             // Both scenes share one block, so the first paint is the same wherever the record
             // starts.
             d.drivingFirstRun = kBlockWrangler;
         }),
    // Outside the roster: no carousel place, no menu slot and no spawner field reach them.
    With(
        Customized(Outside("MX5", kVariantF, 2), kBody, kBody,
                   {{Write(kColorW, 1), Write(kIntTypeColor, 1), Write(kColor, 14), kWriteMarker}}),
        [](CarDefinition& d) {
            d.bodyTexture = true;
            d.exhaustCount = 1;
            d.reapplyKeepsDesignPreview = true;
            // The cars outside the roster are numbered on from its end. With 20 roster places the
            // MX5 gets 20, the Golf 21 and the Mini 22, so these numbers never meet a roster
            // index.
            d.outsideIndex = kRosterSize;
        }),
    With(Customized(Outside("Golf", kVariantP, 0), kCleared, kCleared,
                    {{Write(kWheels, 7), Write(kColorW, 1), Write(kColor, 14), kWriteMarker}}),
         [](CarDefinition& d) {
             d.reapplyKeepsDesignPreview = true;
             d.outsideIndex = kRosterSize + 1;
         }),
    With(Customized(Outside("Mini", kVariantP, 0), kCleared, kCleared,
                    {{Write(kWheels, 3), Write(kColor, 20), kWriteMarker}}),
         [](CarDefinition& d) {
             d.reapplyKeepsDesignPreview = true;
             d.outsideIndex = kRosterSize + 2;
         }),
}));

// An empty text from TableProblem means that the table passed. A row with a bad value therefore
// stops the build, before any look-up can return it.
static_assert(TableProblem(kDefinitions).empty(), "a car definition is out of range");

// Collects references, not copies. They stay good because kDefinitions has static storage and
// lasts as long as the program.
std::vector<std::reference_wrapper<const CarDefinition>> Customizable() {
    std::vector<std::reference_wrapper<const CarDefinition>> out;
    for (const CarDefinition& d : kDefinitions)
        if (d.customizable) out.emplace_back(d);
    return out;
}

}  // namespace

std::span<const CarDefinition> CarDefinitions() {
    return kDefinitions;
}

std::span<const std::reference_wrapper<const CarDefinition>> CustomizableCars() {
    // Built on the first call and kept, so the span returned remains valid afterwards. The
    // language makes this first initialisation happen once even when threads call together.
    static const std::vector<std::reference_wrapper<const CarDefinition>> cars = Customizable();
    return cars;
}

// Compares the whole model name, case included, and never the prefix: "Golf" finds the Golf, not
// the CanAm that shares its prefix. An unknown name gives null.
const CarDefinition* FindDefinition(std::string_view model) {
    for (const CarDefinition& d : kDefinitions)
        if (d.model == model) return &d;
    return nullptr;
}

const CarDefinition* RosterAt(int index) {
    // Needed because cars outside the roster all carry kNoRosterPlace. Without the range test, a
    // caller passing that value on would be given the first of them, the MX5.
    if (!Within(index, 0, kRosterSize - 1)) return nullptr;
    for (const CarDefinition& d : kDefinitions)
        if (d.rosterIndex == index) return &d;
    return nullptr;
}

const CarDefinition* CustomizableAt(int index) {
    // Null means either that the index is off the roster or that the car there cannot be
    // customized. At present each row in the table is customizable, so the second case arises when
    // a row is added without Customized.
    const CarDefinition* d = RosterAt(index);
    return d && d->customizable ? d : nullptr;
}

// For callers that cannot go on without the car: it returns a reference, so there is no null to
// check, and an unknown name ends the program after printing it.
const CarDefinition& RequireDefinition(std::string_view model) {
    if (const CarDefinition* d = FindDefinition(model)) return *d;
    // The copy into a std::string supplies the closing zero that %s needs and a string_view does
    // not promise.
    std::fprintf(stderr, "no car definition for %s\n", std::string(model).c_str());
    std::abort();
}

std::array<std::string_view, kRosterSize> TemplateFields() {
    std::array<std::string_view, kRosterSize> fields{};
    // The array is ordered by roster place, not by table row. It relies on a definition standing
    // at each of the kRosterSize places, as the pointer from RosterAt is used directly.
    for (int i = 0; i < kRosterSize; ++i)
        fields[static_cast<std::size_t>(i)] = RosterAt(i)->TemplateField();
    return fields;
}

// Meant for rules that a single car holds: Unlock::Distance1 gives the HotRod's place and
// Unlock::Review the CanAm's. For a shared rule such as Unlock::Coins it gives the first car in
// table order, the GT86. A rule that no roster car has gives kNoRosterPlace.
int PlaceOf(Unlock rule) {
    for (const CarDefinition& d : kDefinitions)
        if (d.OnRoster() && d.unlock == rule) return d.rosterIndex;
    return kNoRosterPlace;
}

void StoreFirstRunWrites(engine::Store& store, const CarDefinition& car, const FirstRunBlock& block,
                         int configuredRimColour) {
    // The writes go out in the block's own order, which decides when the marker lands relative to
    // the defaults. Nothing here checks whether the marker is already stored, so calling this for
    // a car with a record overwrites the settings the block names; the caller decides when a first
    // run is due.
    for (const FirstRunWrite& w : block.Writes()) {
        // A write either carries its own number or asks for the configured rim colour, in which
        // case its own number is ignored.
        const int value =
            w.source == FirstRunWrite::Value::ConfiguredRimColour ? configuredRimColour : w.value;
        switch (w.key) {
            // The car turns the short name into its own key, so one block can serve several cars,
            // as block G does.
            case FirstRunWrite::Key::Record:
                store.SetInt(car.Key(w.name), value);
                break;
            // The name is the full key and the car plays no part in it, as with the Skyline's
            // "SkylineNOS".
            case FirstRunWrite::Key::Absolute:
                store.SetInt(w.name, value);
                break;
            // The key comes from the car alone, and the name in the write is not used.
            case FirstRunWrite::Key::Marker:
                store.SetInt(car.MarkerKey(), value);
                break;
        }
    }
}

}  // namespace brontavel
