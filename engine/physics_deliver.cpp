// The step's pairs: Bullet's contacts gathered, diffed against the last step's, and delivered.
#include <algorithm>
#include <iterator>

#include "engine/bullet_world.h"
#include "engine/physics_parts.h"
#include "engine/rigid_body.h"
#include "engine/runtime.h"

namespace engine {

using namespace physics_parts;

namespace {

// By Physics::Event: Enter, Stay, Exit.
using TriggerCall = void (Component::*)(Collider&);
using CollisionCall = void (Component::*)(const Collision&);
constexpr TriggerCall kTriggerCalls[] = {&Component::OnTriggerEnter, &Component::OnTriggerStay,
                                         &Component::OnTriggerExit};
constexpr CollisionCall kCollisionCalls[] = {
    &Component::OnCollisionEnter, &Component::OnCollisionStay, &Component::OnCollisionExit};

}  // namespace

// Solid pairs with a body, from the contact manifolds of the step just taken.
void Physics::CollectContacts(std::vector<Pair>& out) {
    out.clear();
    World& w = *world_;
    auto colliderOf = [&](const btCollisionObject* o, int index) -> std::uint64_t {
        if (o->getUserIndex() == kStaticTag) return PtrSeq(o->getUserPointer());
        if (o->getUserIndex() != kBodyTag) return 0;
        const auto& cols = static_cast<const World::Body*>(o->getUserPointer())->colliders;
        if (cols.empty()) return 0;
        // The compound's child index; shape order follows the sorted collider list.
        size_t k = index >= 0 && static_cast<size_t>(index) < cols.size()
                       ? static_cast<size_t>(index)
                       : 0;
        return cols[k];
    };
    const int n = w.dispatcher.getNumManifolds();
    for (int m = 0; m < n; ++m) {
        btPersistentManifold* man = w.dispatcher.getManifoldByIndexInternal(m);
        const btCollisionObject* oa = man->getBody0();
        const btCollisionObject* ob = man->getBody1();
        for (int k = 0; k < man->getNumContacts(); ++k) {
            const btManifoldPoint& pt = man->getContactPoint(k);
            if (pt.getDistance() > 0.001f) continue;
            std::uint64_t sa = colliderOf(oa, pt.m_index0);
            std::uint64_t sb = colliderOf(ob, pt.m_index1);
            if (!sa || !sb || sa == sb) continue;
            // The impulse on body 0 is along the normal on body 1.
            Vector3 imp = FromBt(pt.m_normalWorldOnB) * pt.getAppliedImpulse();
            Pair p{std::min(sa, sb), std::max(sa, sb), false};
            p.impulse = sa < sb ? imp : -imp;
            p.contacts = 1;
            out.push_back(p);
        }
    }
    std::sort(out.begin(), out.end());
    // One pair per collider pair: impulses and contacts summed.
    size_t keep = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        if (keep > 0 && out[keep - 1].a == out[i].a && out[keep - 1].b == out[i].b) {
            out[keep - 1].impulse += out[i].impulse;
            out[keep - 1].contacts += out[i].contacts;
        } else {
            out[keep++] = out[i];
        }
    }
    out.resize(keep);
    // Only pairs of live colliders on allowed layers, with their places in entries_.
    std::erase_if(out, [&](Pair& p) {
        p.ia = static_cast<std::uint32_t>(IndexOf(p.a));
        p.ib = static_cast<std::uint32_t>(IndexOf(p.b));
        Collider* a = Current(p.ia, p.a);
        Collider* b = Current(p.ib, p.b);
        if (!a || !b || &a->gameObject() == &b->gameObject()) return true;
        return !LayersCollide(a->layer(), b->layer());
    });
}

void Physics::DiffPairs() {
    exits_.clear();
    enters_.clear();
    stays_.clear();
    size_t i = 0, j = 0;
    while (i < pairs_.size() || j < scratch_.size()) {
        if (j == scratch_.size() || (i < pairs_.size() && pairs_[i] < scratch_[j])) {
            // Over. An Exit only when both sides are still there.
            Pair p = pairs_[i++];
            p.ia = static_cast<std::uint32_t>(IndexOf(p.a));
            p.ib = static_cast<std::uint32_t>(IndexOf(p.b));
            p.impulse = {};
            p.contacts = 0;
            if (Current(p.ia, p.a) && Current(p.ib, p.b)) exits_.push_back(p);
        } else if (i == pairs_.size() || scratch_[j] < pairs_[i]) {
            enters_.push_back(scratch_[j++]);
        } else {
            stays_.push_back(scratch_[j++]);
            ++i;
        }
    }
    pairs_.swap(scratch_);
}

// Inline into the loops below: most steps deliver many Stays and little else.
inline void Physics::Deliver(Event ev, const Pair& p) {
    // Only to objects with a component whose class overrides the callback: the default does
    // nothing.
    const unsigned char bit =
        static_cast<unsigned char>(1u << (static_cast<int>(ev) + (p.trigger ? 0 : 3)));
    // Nothing goes to a pair one of whose sides is gone, also after the first side's calls.
    Collider* a = Current(p.ia, p.a);
    Collider* b = Current(p.ib, p.b);
    if (!a || !b) return;
    // A trigger's side whose one taker is known is called here; any other through
    // DeliverSide.
    auto side = [&](bool first, Collider& me, Collider& other) {
        const Entry& e = entries_[first ? p.ia : p.ib];
        if (p.trigger && e.takersBit == bit && e.takersTree == rt_.structureEpoch() &&
            e.takers.size() == 1) {
            Component& c = *e.takers.front();
            if (Live(c)) (c.*kTriggerCalls[static_cast<int>(ev)])(other);
            return;
        }
        DeliverSide(ev, p, first, bit, me, other);
    };
    if (a->gameObject().handlers_ & bit) {
        const std::uint64_t tree = rt_.structureEpoch(), gone = unregisters_;
        side(true, *a, *b);
        if (tree != rt_.structureEpoch() || gone != unregisters_) {
            a = Current(p.ia, p.a);
            b = Current(p.ib, p.b);
            if (!a || !b) return;
        }
    }
    if (b->gameObject().handlers_ & bit) side(false, *b, *a);
}

void Physics::DeliverPairs() {
    for (const Pair& p : exits_)
        Deliver(Event::Exit, p);
    for (const Pair& p : enters_)
        Deliver(Event::Enter, p);
    for (const Pair& p : stays_)
        Deliver(Event::Stay, p);
}

namespace {

// The velocity of a collider's body, or zero.
Vector3 BodyVelocity(Collider& c) {
    RigidBody* rb = c.attachedRigidbody();
    return rb && rb->isActiveAndEnabled() ? rb->velocity() : Vector3{};
}

}  // namespace

void Physics::DeliverSide(Event ev, const Pair& p, bool first, unsigned char bit, Collider& me,
                          Collider& other) {
    // Callbacks may add components; walk the list as it was. Nothing is freed mid-step. The
    // list of those that take the callback holds while the object tree does (a pair stays
    // step after step).
    Entry& e = entries_[first ? p.ia : p.ib];
    if (e.takersBit != bit || e.takersTree != rt_.structureEpoch()) {
        e.takers.clear();
        for (auto& c : me.gameObject().components())
            if (c->handlers_ & bit) e.takers.push_back(c.get());
        e.takersBit = bit;
        e.takersTree = rt_.structureEpoch();
    }
    // One component's callback about the other side.
    auto call = [&](Component& c, Collider& them) {
        if (p.trigger) {
            (c.*kTriggerCalls[static_cast<int>(ev)])(them);
            return;
        }
        Collision col{&them, &them.gameObject(), {}, first ? p.impulse : -p.impulse,
                      p.contacts};
        if (p.contacts > 0) col.relativeVelocity = BodyVelocity(them) - BodyVelocity(me);
        (c.*kCollisionCalls[static_cast<int>(ev)])(col);
    };
    const size_t count = e.takers.size();
    if (count == 1) {
        // Mostly one: nothing can go away before its only call.
        Component& c = *e.takers.front();
        if (Live(c)) call(c, other);
        return;
    }
    // Copied on the stack when few (the entry itself may move in a callback).
    Component* few[4];
    Component* const* targets = few;
    if (count <= std::size(few)) {
        std::copy_n(e.takers.data(), count, few);
    } else {
        targets_.assign(e.takers.begin(), e.takers.end());
        targets = targets_.data();
    }
    const std::uint32_t self = first ? p.ia : p.ib, otherAt = first ? p.ib : p.ia;
    const std::uint64_t selfSeq = first ? p.a : p.b, otherSeq = first ? p.b : p.a;
    Collider* them = &other;
    // A side can go away in a callback only with a collider leaving or the tree changing.
    std::uint64_t tree = rt_.structureEpoch(), gone = unregisters_;
    for (size_t k = 0; k < count; ++k) {
        if (tree != rt_.structureEpoch() || gone != unregisters_) {
            them = Current(otherAt, otherSeq);
            if (!them || !Current(self, selfSeq)) return;  // a side went away in a callback
            tree = rt_.structureEpoch();
            gone = unregisters_;
        }
        Component* c = targets[k];
        if (Live(*c)) call(*c, *them);
    }
}

}  // namespace engine
