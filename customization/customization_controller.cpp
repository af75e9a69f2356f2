/*
 * Previews and sells the looks of one garage car. Start prepares the stored record, takes palettes
 * from the button images, binds the buttons and then applies the saved look, which needs what the
 * earlier steps filled. A press changes a preview member such as ColorWNOW and shows it on the
 * car; the saved copy, ColorW, follows when a purchase writes the store and CalcularPrecios reads
 * it back. Update compares previews, saved copies and the coin balance to enable the buy buttons.
 * Since the controllers share one panel, button handlers test OwnCarShown before they act.
 */
#include "customization/customization_controller.h"

#include <string>

#include "engine/analytics.h"
#include "engine/saturating.h"
#include "engine/scene_util.h"
#include "garage/change_car.h"
#include "garage/manager_menu.h"
#include "shell/sounds_effects.h"

namespace brontavel {

using engine::Show;

namespace {

constexpr const char* kChangeSound = "ChangeSoundEffect";
constexpr const char* kPaintSound = "PaintEffect";
constexpr const char* kWheelsSound = "WheelsEffect";
constexpr const char* kPurchaseSound = "PurchaseEffect";
// Alpha of the finish buttons that are not chosen; ClickFinish gives the chosen one alpha 1.
constexpr float kFinishButtonOff = 0.49f;
// Swatch overlay alpha per finish: gloss, metallic, chrome, matte, satin.
constexpr float kOverlayAlpha[kFinishCount] = {0.49f, 0.75f, 1.0f, 0.04f, 0.2f};

// An unset link is skipped, so Update can run on a panel that lacks some of its buttons.
void SetInteractable(const engine::Ref<engine::Button>& button, bool on) {
    if (auto* b = button.get()) b->interactable = on;
}

void SetText(const engine::Ref<engine::Text>& text, std::string value) {
    if (auto* t = text.get()) t->text = std::move(value);
}

// The counter's text with its "NextWheel" animation.
void ShowCounter(const engine::Ref<engine::Text>& text, std::string value) {
    auto* t = text.get();
    if (!t) return;
    engine::PlayState(engine::Ref<engine::GameObject>(&t->gameObject()), "NextWheel");
    t->text = std::move(value);
}

// Gives nullptr for an unset link and for a button without an Image; callers then leave the
// matching palette slot or alpha as it was.
engine::Image* ImageOf(const engine::Ref<engine::Button>& button) {
    auto* b = button.get();
    return b ? b->gameObject().GetComponent<engine::Image>() : nullptr;
}

std::string CoinText(int coins) {
    return "$ " + std::to_string(coins);
}

}  // namespace

CustomizationController::CustomizationController(const CarDefinition& row)
    : CustomizationRecord(row, RecordScene::Garage) {
    // Off the roster an index the carousel never shows: the shared buttons never reach it.
    COCHEAHORA = row.GarageIndex();
}

// Without a carousel the answer is false, so the guarded presses and purchases do nothing. With
// COCHEAHORA 3 and Carint 5, a press on the shared panel is left to the controller of car 5.
bool CustomizationController::OwnCarShown() const {
    auto* carousel = ChangeScript.get();
    return carousel && carousel->Carint == COCHEAHORA;
}

void CustomizationController::Play(const char* clip) {
    SoundsEffects::PlaySounds(rt(), clip);
}

// The listener keeps a Ref and looks the controller up at press time, so a press does nothing once
// the Ref yields no controller.
void CustomizationController::Bind(const engine::Ref<engine::Button>& button,
                                   void (CustomizationController::*op)()) {
    auto* b = button.get();
    if (!b) return;
    engine::Ref<CustomizationController> self(this);
    b->onClick.AddListener([self, op] {
        if (auto* c = self.get()) (c->*op)();
    });
}

// k is fixed when the button is bound. Paint and rim colour handlers count from 1 but the flame
// handler from 0, so the k passed in must suit op.
void CustomizationController::BindIndexed(const engine::Ref<engine::Button>& button,
                                          void (CustomizationController::*op)(int), int k) {
    auto* b = button.get();
    if (!b) return;
    engine::Ref<CustomizationController> self(this);
    b->onClick.AddListener([self, op, k] {
        if (auto* c = self.get()) (c->*op)(k);
    });
}

// ---- start and frame

void CustomizationController::Start() {
    const Capabilities& has = row_->garage;
    // Needed before the saved look is applied: WColorN, ColorN and ClickFinish return at once
    // while OwnCarShown finds no carousel.
    if (auto* o = ChangeCarObj.get()) ChangeScript = o->GetComponent<ChangeCar>();
    // Comes before the reads below because on a car's first run it writes starting values to the
    // store.
    StartRecord();
    coins = rt().store().GetInt("coins");

    if (has.rims) {
        // Shows WheelsNOW as it stands before the stored value is read further down;
        // CargarCustomizaciones runs SelectWheels again with the saved set.
        SelectWheels();
        for (int k = 0; k < kRimColourCount; ++k)
            BindIndexed(BW[static_cast<size_t>(k)], &CustomizationController::WColorN, k + 1);
        Bind(ComprarPinturaLlantas, &CustomizationController::ComprarPintarLlantas);
    }
    if (has.paint)
        for (int k = 0; k < kPaintColourCount; ++k)
            BindIndexed(BP[static_cast<size_t>(k)], &CustomizationController::ColorN, k + 1);
    CalcularPrecios();

    if (has.rims) {
        // C[k] belongs to the button that calls WColorN(k + 1). The colours are taken before
        // CargarCustomizaciones applies the saved look.
        for (size_t k = 0; k < BW.size(); ++k)
            if (auto* image = ImageOf(BW[k])) look.C[k] = image->color;
        ColorWNOW = StoredInt(record::kColorW);
        Bind(BNextWheel, &CustomizationController::NextWheel);
        Bind(BPrevWheel, &CustomizationController::PrevWheel);
        WheelsNOW = StoredInt(record::kWheels);
        Bind(ComprarLlanta, &CustomizationController::ComprarLlantas);
    }
    if (has.paint) {
        ColorNOW = StoredInt(record::kColor);
        for (size_t k = 0; k < BP.size(); ++k)
            if (auto* image = ImageOf(BP[k])) look.PC[k] = image->color;
        Bind(Brillo, &CustomizationController::ClickBrillo);
        Bind(Metalizada, &CustomizationController::ClickMetalizada);
        Bind(Cromada, &CustomizationController::ClickCromado);
        Bind(Mate, &CustomizationController::ClickMate);
        Bind(Satinado, &CustomizationController::ClickSatinado);
        Bind(ComprarPintura, &CustomizationController::ComprarPintar);
        Bind(BNextDesing, &CustomizationController::NextDesing);
        Bind(BPrevDesing, &CustomizationController::PrevDesing);
        Bind(ComprarDiseno, &CustomizationController::ComprarDesing);
        Bind(BQuitarDiseno, &CustomizationController::QuitarDisenos);
        Bind(QuitarVinilo2, &CustomizationController::QuitarDisenos);
        Bind(CancelarNoPintar, &CustomizationController::BackEnMenu);
    }
    for (int k = 0; k < kFlameColourCount; ++k)
        BindIndexed(NColor[static_cast<size_t>(k)], &CustomizationController::NitroColorN, k);

    // The flame colours and the particle systems below must be in place before
    // CargarCustomizaciones, whose changeNitroColor call uses both. A slot without an image keeps
    // its default colour.
    for (size_t k = 0; k < NColor.size(); ++k)
        if (auto* image = ImageOf(NColor[k])) nitroColor[k] = image->color;
    if (auto* o = Exhaust1.get()) settings1 = o->GetComponent<engine::ParticleSystem>();
    if (auto* o = Exhaust2.get()) settings2 = o->GetComponent<engine::ParticleSystem>();
    Bind(ComprarColorNitro, &CustomizationController::ComprarNitroColor);
    if (has.spoilers) {
        Bind(BNextAleron, &CustomizationController::NextAleron);
        Bind(BPrevAleron, &CustomizationController::PrevAleron);
        AleronNow = StoredInt(record::kAleron);
        Bind(ComprarAleron, &CustomizationController::ComprarAlerones);
    }
    CargarCustomizaciones();
    if (row_->startSetsReflection)
        if (auto* m = look.PaintMat.get())
            m->SetCubemap(carpaint::kReflectionMap, look.ReflectionCity);
}

// Works out the buy buttons again each frame, replacing the rougher state CalcularPrecios leaves.
// With 200 coins a new rim colour at 150 can be bought, while a new rim set at 250 cannot.
void CustomizationController::Update() {
    const Capabilities& has = row_->garage;
    if (has.rims) {
        SetInteractable(ComprarPinturaLlantas, coins >= kRimColourPrice && ColorWNOW != ColorW);
        SetInteractable(ComprarLlanta, coins >= kRimPrice && WheelsNOW != Wheels);
    }
    if (has.paint) {
        // A finish outside 0..kFinishCount - 1 has no price to ask for, so the text and button
        // stay as they were. A new finish or a new colour alone is enough to make the paint
        // buyable.
        if (InRange(IntTypeColorNOW, 0, kFinishCount - 1)) {
            const int price = PaintPrice(IntTypeColorNOW);
            SetText(PricePaint, CoinText(price));
            SetInteractable(ComprarPintura, coins >= price && (IntTypeColorNOW != IntTypeColor ||
                                                               ColorNOW != Color));
        }
        if (DsgnYesNo == 0 || DsgnYesNo == 1) {
            Show(BQuitarDiseno, DsgnYesNo == 1);
            Show(PanelPintarConVinilo, DsgnYesNo == 1);
        }
        SetInteractable(ComprarDiseno,
                        DesingNOW != 0 && coins >= row_->designBuyThreshold && DesingNOW != Desing);
    }
    SetInteractable(ComprarColorNitro, coins >= kFlamePrice && NitroColorNOW != NitroColor);
    if (has.spoilers) {
        // Choice 0 takes the spoiler off for free, so it depends on a spoiler being saved and not
        // on the balance.
        if (AleronNow >= 1)
            SetInteractable(ComprarAleron, coins >= kSpoilerPrice && AleronNow != Aleron);
        else if (AleronNow == 0)
            SetInteractable(ComprarAleron, Aleron != 0);
        SetText(PriceAleron, AleronNow != 0 ? CoinText(kSpoilerPrice) : "---");
    }
    // The flames show only in the nitro-colour zone; until it is first entered they keep
    // their scene state.
    if (auto* menu = MenuController.get()) {
        const bool nitroZone = menu->ZonaMenu == 7;
        // oneTime holds the state last sent to the exhausts, so Show runs on entering and on
        // leaving the zone, not each frame.
        if (nitroZone != oneTime) {
            Show(Exhaust1, nitroZone);
            Show(Exhaust2, nitroZone);
            oneTime = nitroZone;
        }
    }
}

// ---- called from outside

void CustomizationController::UpdateCoins() {
    // Refreshes the copy alone; the buy buttons follow at the next Update.
    coins = rt().store().GetInt("coins");
}

// Puts the stored choices back on the car and drops unbought rim and spoiler previews; the row's
// flags decide whether flame and design previews survive. The colour and finish steps inside
// LoadRimsAndPaint are virtual and reach the guarded overrides here, so they act while this car is
// displayed.
void CustomizationController::CargarCustomizaciones() {
    LoadRimsAndPaint();
    NitroColor = StoredInt(record::kNitroColor);
    if (row_->reapplyResetsFlamePreview) NitroColorNOW = NitroColor;
    MarkSavedFlame();
    // The flame preview stays: an unbought flame colour keeps showing on the exhausts.
    changeNitroColor();
    if (row_->garage.spoilers) {
        Aleron = AleronNow = StoredInt(record::kAleron);
        SelectAleron();
    }
}

// ---- rims and rim colour

void CustomizationController::Arrow(int& preview, int delta, int last,
                                    void (CustomizationController::*select)()) {
    if (!OwnCarShown()) return;
    // The arrows are hidden at the ends as well.
    const int next = Step(preview, delta, 0, last);
    // Step stops at the ends: from preview 0 with delta -1, next is 0 again, so nothing is redrawn
    // and no sound plays.
    if (next == preview) return;
    // preview refers to the member that select reads, so it must be written before the call.
    preview = next;
    (this->*select)();
    Play(kChangeSound);
}

void CustomizationController::NextWheel() {
    if (row_->garage.rims)
        Arrow(WheelsNOW, 1, kRimSetCount - 1, &CustomizationController::SelectWheels);
}

void CustomizationController::PrevWheel() {
    if (row_->garage.rims)
        Arrow(WheelsNOW, -1, kRimSetCount - 1, &CustomizationController::SelectWheels);
}

// Has no OwnCarShown test because Start and the loads also call it for a car that is not
// displayed; presses are tested in Arrow.
void CustomizationController::SelectWheels() {
    if (!row_->garage.rims) return;
    // Sets count from 0 and the counter from 1, so WheelsNOW 0 shows as 1. The sum is made in long
    // long because a stored INT_MAX plus 1 would overflow an int.
    ShowCounter(TextNumberWheel, std::to_string(static_cast<long long>(WheelsNOW) + 1) + "/" +
                                     std::to_string(kRimSetCount));
    if (!ApplyRimSet(look, WheelsNOW)) return;
    Show(BPrevWheel, WheelsNOW != 0);
    Show(BNextWheel, WheelsNOW != kRimSetCount - 1);
}

// k is the button number from 1; the base keeps k - 1, so button 1 previews colour 0. The range
// test comes first so that a bad k makes no sound.
void CustomizationController::WColorN(int k) {
    if (!row_->garage.rims || !OwnCarShown() || !InRange(k, 1, kRimColourCount)) return;
    Record::WColorN(k);
    CalcularPrecios();
    Play(kChangeSound);
}

// ---- paint and finishes

void CustomizationController::ColorN(int k) {
    // actualizarColor and LoadSavedPaint come through here too, so this guard covers loads as well
    // as presses.
    if (!row_->garage.paint || !OwnCarShown() || !InRange(k, 1, kPaintColourCount)) return;
    Record::ColorN(k);
    CalcularPrecios();
    Play(kChangeSound);
}

// finish must lie in 0..kFinishCount - 1, as it indexes kOverlayAlpha directly; LoadSavedPaint
// tests the range before it calls.
void CustomizationController::ClickFinish(int finish) {
    if (!row_->garage.paint || !OwnCarShown()) return;
    Record::ClickFinish(finish);
    CalcularPrecios();
    // The base step sets the finish without the colour. Applying ColorNOW again is needed because
    // the paint colour is applied according to IntTypeColorNOW, which has just changed.
    actualizarColor();
    // The array order is the finish numbering and must match kOverlayAlpha. Finish 2 gives Cromada
    // alpha 1, the other four buttons 0.49 and the overlays 1.0.
    const engine::Ref<engine::Button>* buttons[kFinishCount] = {&Brillo, &Metalizada, &Cromada,
                                                                &Mate, &Satinado};
    for (int i = 0; i < kFinishCount; ++i)
        if (auto* image = ImageOf(*buttons[i])) image->color.a = i == finish ? 1 : kFinishButtonOff;
    for (auto& overlay : IB)
        if (auto* image = overlay.get()) image->color.a = kOverlayAlpha[finish];
    Play(kChangeSound);
}

void CustomizationController::actualizarColor() {
    // ColorN counts from 1, so a ColorNOW of 4 goes in as 5 and is kept as 4 again.
    if (InRange(ColorNOW, 0, kPaintColourCount - 1)) ColorN(ColorNOW + 1);
}

// Goes back to the stored colour and finish, dropping an unbought paint preview. The true argument
// also restores the normal body texture where the car and finish use it.
void CustomizationController::LoadNormalPaint() {
    if (row_->garage.paint && OwnCarShown()) LoadSavedPaint(true);
}

// ---- designs

void CustomizationController::NextDesing() {
    // Designs run from 1 with 0 for none, so the last stop is kDesignCount itself, whereas rims
    // stop at kRimSetCount - 1.
    if (row_->garage.paint)
        Arrow(DesingNOW, 1, kDesignCount, &CustomizationController::SelectDesing);
}

void CustomizationController::PrevDesing() {
    if (row_->garage.paint)
        Arrow(DesingNOW, -1, kDesignCount, &CustomizationController::SelectDesing);
}

void CustomizationController::SelectDesing() {
    if (!row_->garage.paint) return;
    if (DesingNOW == 0) {
        ShowCounter(TextNumberDesing, "---");
        Show(BPrevDesing, false);
        Show(BNextDesing, true);
        // The saved paint goes on before the no-design map, the same order as in LoadRimsAndPaint.
        LoadNormalPaint();
        ApplyNoDesignMap(look, row_->garageNoDesign);
    } else if (DesingNOW > 0) {
        ShowCounter(TextNumberDesing,
                    std::to_string(DesingNOW) + "/" + std::to_string(kDesignCount));
        // When the design cannot be applied, the counter has already changed but the arrows keep
        // their state.
        if (!ApplyDesign(look, DesingNOW)) return;
        Show(BPrevDesing, true);
        Show(BNextDesing, DesingNOW != kDesignCount);
    }
}

void CustomizationController::LoadDesing() {
    if (!row_->garage.paint) return;
    // Some cars keep an unbought design preview; their counter then shows it.
    if (!row_->reapplyKeepsDesignPreview) DesingNOW = StoredInt(record::kDesing);
    Record::LoadDesing();
    if (Desing == 0) {
        SetText(TextNumberDesing, "---");
        Show(BPrevDesing, false);
        Show(BNextDesing, true);
    } else if (Desing > 0) {
        SetText(TextNumberDesing, std::to_string(DesingNOW) + "/" + std::to_string(kDesignCount));
        if (Desing > kDesignCount) return;  // no such design: the arrows stay as they are
        Show(BPrevDesing, true);
        Show(BNextDesing, Desing != kDesignCount);
    }
}

void CustomizationController::QuitarDisenos() {
    if (!OwnCarShown() || !row_->garage.paint) return;
    // The store is cleared before the reload, which then reads design 0 and flag 0, puts the saved
    // paint back and applies the no-design map. No coins are charged.
    ClearDesign();
    CargarCustomizaciones();
}

// ---- nitro flame colour

void CustomizationController::NitroColorN(int k) {
    // Flame colours count from 0, unlike paint and rim colours, so k is kept as it is.
    if (!OwnCarShown() || !InRange(k, 0, kFlameColourCount - 1)) return;
    NitroColorNOW = k;
    Play(kChangeSound);
    changeNitroColor();
}

void CustomizationController::changeNitroColor() {
    ApplyGarageFlame(nitroColor, NitroColorNOW, colorNitro, settings1, settings2);
}

// Brings the preview level with the store. The marker is drawn from NitroColor, not from the value
// read here, so NitroColor must already be current.
void CustomizationController::SelectNitroColor() {
    if (!OwnCarShown()) return;
    NitroColorNOW = StoredInt(record::kNitroColor);
    MarkSavedFlame();
}

// Black marks the saved colour and white the others: with NitroColor 2, NitroImage[2] turns black.
// A saved value out of range leaves the markers alone.
void CustomizationController::MarkSavedFlame() {
    if (!InRange(NitroColor, 0, kFlameColourCount - 1)) return;
    for (size_t i = 0; i < NitroImage.size(); ++i)
        if (auto* image = NitroImage[i].get())
            image->color =
                static_cast<int>(i) == NitroColor ? engine::Color::Black() : engine::Color::White();
}

// ---- spoilers

void CustomizationController::NextAleron() {
    if (row_->garage.spoilers)
        Arrow(AleronNow, 1, row_->spoilerCount, &CustomizationController::SelectAleron);
}

void CustomizationController::PrevAleron() {
    if (row_->garage.spoilers)
        Arrow(AleronNow, -1, row_->spoilerCount, &CustomizationController::SelectAleron);
}

// 0 means no spoiler and spoilerCount is the last one, so a car with 3 spoilers has four stops, 0
// to 3. A choice that cannot be applied leaves the arrows unchanged.
void CustomizationController::SelectAleron() {
    if (!row_->garage.spoilers || !ApplySpoiler(look, AleronNow, row_->spoilerCount)) return;
    Show(BPrevAleron, AleronNow != 0);
    Show(BNextAleron, AleronNow != row_->spoilerCount);
}

// ---- purchases
//
// A purchase acts only for a choice its car offers, and only while its preview differs from
// the saved copy, which the purchase itself brings level: a second press before the next
// frame's button rules buys nothing.

// The copy only enables the buy buttons; a purchase charges the balance as stored now, so
// coins another writer added while the garage was open are kept.
void CustomizationController::Pay(int price) {
    // With a copy of 400 but 900 in the store, a flame colour at 200 leaves 700, not 200.
    coins = engine::SaturatingSub(rt().store().GetInt("coins"), price);
    StoreCoins();
}

void CustomizationController::StoreCoins() {
    rt().store().SetInt("coins", coins);
    SetText(TextCoins, CoinText(coins));
}

void CustomizationController::ComprarPintarLlantas() {
    if (!OwnCarShown() || !row_->garage.rims || !InRange(ColorWNOW, 0, kRimColourCount - 1) ||
        ColorWNOW == ColorW)
        return;
    StoreInt(record::kColorW, ColorWNOW);
    Pay(kRimColourPrice);
    // Reads the value just stored back into ColorW. From here on the equality test above turns a
    // repeated press away, so this must follow StoreInt.
    CalcularPrecios();
    Play(kPaintSound);
    SendSpendEvent(kRimColourPrice);
}

void CustomizationController::ComprarLlantas() {
    if (!OwnCarShown() || !row_->garage.rims || !InRange(WheelsNOW, 0, kRimSetCount - 1) ||
        WheelsNOW == Wheels)
        return;
    StoreInt(record::kWheels, WheelsNOW);
    Pay(kRimPrice);
    CalcularPrecios();
    Play(kWheelsSound);
    SendSpendEvent(kRimPrice);
}

void CustomizationController::ComprarPintar() {
    if (!OwnCarShown() || !row_->garage.paint || !InRange(IntTypeColorNOW, 0, kFinishCount - 1) ||
        !InRange(ColorNOW, 0, kPaintColourCount - 1) ||
        (IntTypeColorNOW == IntTypeColor && ColorNOW == Color))
        return;
    const int price = PaintPrice(IntTypeColorNOW);
    // Takes the same sum as Pay, but writes the new balance after both paint values.
    coins = engine::SaturatingSub(rt().store().GetInt("coins"), price);
    StoreInt(record::kColor, ColorNOW);
    StoreInt(record::kIntTypeColor, IntTypeColorNOW);
    StoreCoins();
    // Set by hand because CalcularPrecios reloads the colour but not the finish; without it a
    // second press would charge again after a change of finish.
    IntTypeColor = IntTypeColorNOW;
    CalcularPrecios();
    Play(kPaintSound);
    SendSpendEvent(price);
}

void CustomizationController::ComprarDesing() {
    if (!OwnCarShown() || !row_->garage.paint || !InRange(DesingNOW, 1, kDesignCount) ||
        DesingNOW == Desing)
        return;
    StoreInt(record::kDesing, DesingNOW);
    StoreInt(record::kDsgnYesNo, 1);
    // CalcularPrecios does not reload this flag, and Update needs it to show the remove button and
    // the design panel.
    DsgnYesNo = 1;
    Pay(kDesignPrice);
    CalcularPrecios();
    Play(kPaintSound);
    SendSpendEvent(kDesignPrice);
}

void CustomizationController::ComprarNitroColor() {
    if (!OwnCarShown() || !InRange(NitroColorNOW, 0, kFlameColourCount - 1) ||
        NitroColorNOW == NitroColor)
        return;
    StoreInt(record::kNitroColor, NitroColorNOW);
    Pay(kFlamePrice);
    // Must run before SelectNitroColor, since it refreshes the NitroColor that the marker is drawn
    // from.
    CalcularPrecios();
    SelectNitroColor();
    Play(kPurchaseSound);
    SendSpendEvent(kFlamePrice);
}

void CustomizationController::ComprarAlerones() {
    if (!OwnCarShown() || !row_->garage.spoilers || AleronNow == Aleron) return;
    if (AleronNow == 0) {  // taking the spoiler off is free
        StoreInt(record::kAleron, 0);
        CalcularPrecios();
        Play(kWheelsSound);
        return;
    }
    // Checked after the free case, because 0 is a valid choice there but lies outside this range.
    if (!InRange(AleronNow, 1, row_->spoilerCount)) return;
    StoreInt(record::kAleron, AleronNow);
    Pay(kSpoilerPrice);
    CalcularPrecios();
    Play(kWheelsSound);
    SendSpendEvent(kSpoilerPrice);
}

void CustomizationController::BackEnMenu() {
    // Several controllers may listen to the same cancel button; the guard keeps those of other
    // cars from calling ClickBack for the same press.
    if (!OwnCarShown()) return;
    if (auto* menu = MenuController.get()) menu->ClickBack();
}

// Reloads saved copies from the store, then gives the buy buttons a first state from the coin
// copy. IntTypeColor and DsgnYesNo are not reloaded, so code that stores them must set the members
// itself.
void CustomizationController::CalcularPrecios() {
    const Capabilities& has = row_->garage;
    if (has.rims) {
        ColorW = StoredInt(record::kColorW);
        Wheels = StoredInt(record::kWheels);
    }
    if (has.paint) Color = StoredInt(record::kColor);
    NitroColor = StoredInt(record::kNitroColor);
    if (has.spoilers) Aleron = StoredInt(record::kAleron);
    if (has.paint) Desing = StoredInt(record::kDesing);

    if (has.rims) {
        SetInteractable(ComprarPinturaLlantas, coins >= kRimColourPrice);
        SetInteractable(ComprarLlanta, coins >= kRimPrice);
    }
    if (has.paint && InRange(IntTypeColorNOW, 0, kFinishCount - 1))
        SetInteractable(ComprarPintura, coins >= PaintPrice(IntTypeColorNOW));
    if (has.spoilers && AleronNow == Aleron) SetInteractable(ComprarAleron, false);
    if (has.paint && DesingNOW == Desing) SetInteractable(ComprarDiseno, false);
}

// price is the amount just charged; taking off a spoiler or a design sends no event.
void CustomizationController::SendSpendEvent(int price) {
    rt().Get<engine::Analytics>().LogSpendVirtualCurrency("Customization", "money", price);
}

}  // namespace brontavel
