#pragma once
// The 20-car roster: prices, statistics, unlock rules, events and classes, by roster index.
#include <array>
#include <string_view>

namespace brontavel {

enum class Unlock { Owned, Coins, CoinsWithGoals, Review, Distance1, Distance2, Bundles };

struct RosterCar {
    std::string_view model;  // also the nitro counter key "<model>NOS"
    Unlock unlock;
    int price;                     // coins, 0 when not sold
    std::string_view unlockEvent;  // analytics event when obtained ("" for the starter car)
    float power;                   // 0-100 km/h time, s
    float speed;                   // top speed, km/h
    std::string_view classCar;     // the "classCar" letter
    char badge;                    // the class badge shown in the garage
};

inline constexpr int kRosterSize = 20;

inline constexpr std::array<RosterCar, kRosterSize> kRoster{{
    {"Skyline", Unlock::Owned, 0, "", 7.6f, 225, "D", 'D'},
    {"GT86", Unlock::Coins, 4000, "Compra_GT86", 7.6f, 230, "M", 'M'},
    {"M3", Unlock::Coins, 5000, "Compra_M3", 6.8f, 230, "M", 'M'},
    {"Challenger", Unlock::Coins, 7000, "Compra_Challenger", 4.3f, 275, "M", 'M'},
    {"Mustang", Unlock::Coins, 6500, "Compra_Mustang", 4.6f, 250, "M", 'M'},
    {"Camaro", Unlock::Coins, 8500, "Compra_Camaro", 5.2f, 250, "M", 'M'},
    {"M4", Unlock::Coins, 7500, "Compra_M4", 4.3f, 250, "C", 'C'},
    {"Viper", Unlock::Coins, 10000, "Compra_Corvette", 3.5f, 315, "C", 'C'},
    {"GTR", Unlock::Coins, 11000, "Compra_GTR", 3.0f, 310, "C", 'C'},
    {"R8", Unlock::Coins, 15000, "Compra_R8", 3.9f, 310, "B", 'B'},
    {"Porsche911", Unlock::Coins, 14000, "Compra_911", 3.25f, 315, "B", 'B'},
    {"F458", Unlock::Coins, 17000, "Compra_F458", 3.3f, 325, "B", 'B'},
    {"SVJ", Unlock::Coins, 25000, "Compra_Aventador", 2.75f, 360, "A", 'A'},
    {"Bugatti", Unlock::Coins, 30000, "Compra_Chiron", 2.5f, 430, "A", 'A'},
    {"Regera", Unlock::Coins, 45000, "Compra_Regera", 2.15f, 410, "A", 'A'},
    {"STO", Unlock::CoinsWithGoals, 50000, "Desbloqueado_Huracan", 2.15f, 435, "A", 'S'},
    {"CanAm", Unlock::Review, 0, "Desbloqueado_CanAm", 4.0f, 160, "CA", 'Z'},
    {"HotRod", Unlock::Distance1, 0, "Desbloqueado_HotRod", 3.0f, 300, "HR", 'Z'},
    {"Cayenne", Unlock::Distance2, 0, "Desbloqueado_Cayenne", 6.0f, 245, "D", 'Z'},
    {"Wrangler", Unlock::Bundles, 0, "Desbloqueado_Wrangler", 4.5f, 270, "M", 'Z'},
}};

// The roster entry of an index, or nullptr outside 0..19.
inline const RosterCar* RosterAt(int index) {
    return index >= 0 && index < kRosterSize ? &kRoster[static_cast<size_t>(index)] : nullptr;
}

}  // namespace brontavel
