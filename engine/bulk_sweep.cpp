#include "engine/bulk_sweep.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace engine {

namespace {

bool FiltersMeet(const btBroadphaseProxy& a, const btBroadphaseProxy& b) {
    return (a.m_collisionFilterGroup & b.m_collisionFilterMask) != 0 &&
           (b.m_collisionFilterGroup & a.m_collisionFilterMask) != 0;
}

// Edges by position, keeping the order of equal ones: a byte at a time from the lowest,
// skipping the bytes every edge shares.
void SortByPos(std::vector<BulkSweep::Edge>& edges, std::vector<BulkSweep::Edge>& scratch) {
    constexpr unsigned kBytes = sizeof(edges[0].m_pos);
    std::size_t counts[kBytes][256] = {};
    for (const BulkSweep::Edge& e : edges)
        for (unsigned b = 0; b < kBytes; ++b)
            ++counts[b][(e.m_pos >> (8 * b)) & 0xFF];
    scratch.resize(edges.size());
    for (unsigned b = 0; b < kBytes && !edges.empty(); ++b) {
        std::size_t* count = counts[b];
        if (count[(edges[0].m_pos >> (8 * b)) & 0xFF] == edges.size()) continue;
        std::size_t at = 0;
        for (unsigned d = 0; d < 256; ++d)
            at += std::exchange(count[d], at);
        for (const BulkSweep::Edge& e : edges)
            scratch[count[(e.m_pos >> (8 * b)) & 0xFF]++] = e;
        edges.swap(scratch);
    }
}

}  // namespace

BulkSweep::BulkSweep(const btVector3& lo, const btVector3& hi, unsigned objects, bool keepOrder)
    : bt32BitAxisSweep3(lo, hi, objects, nullptr, true), keepOrder_(keepOrder) {}

btBroadphaseProxy* BulkSweep::createProxy(const btVector3& lo, const btVector3& hi, int, void* user,
                                          int group, int mask, btDispatcher* d) {
    Pending p{};
    quantize(p.min, lo, 0);
    quantize(p.max, hi, 1);
    p.handle = allocHandle();
    Handle* h = getHandle(p.handle);
    h->m_uniqueId = static_cast<int>(p.handle);
    h->m_clientObject = user;
    h->m_collisionFilterGroup = group;
    h->m_collisionFilterMask = mask;
    pending_.push_back(p);
    dispatcher_ = d;
    return h;
}

void BulkSweep::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* d) {
    Flush();
    bt32BitAxisSweep3::destroyProxy(proxy, d);
}

void BulkSweep::setAabb(btBroadphaseProxy* proxy, const btVector3& lo, const btVector3& hi,
                        btDispatcher* d) {
    Flush();
    bt32BitAxisSweep3::setAabb(proxy, lo, hi, d);
}

void BulkSweep::calculateOverlappingPairs(btDispatcher* d) {
    Flush();
    bt32BitAxisSweep3::calculateOverlappingPairs(d);
}

void BulkSweep::rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& cb,
                        const btVector3& lo, const btVector3& hi) {
    Flush();
    bt32BitAxisSweep3::rayTest(from, to, cb, lo, hi);
}

void BulkSweep::aabbTest(const btVector3& lo, const btVector3& hi, btBroadphaseAabbCallback& cb) {
    Flush();
    bt32BitAxisSweep3::aabbTest(lo, hi, cb);
}

void BulkSweep::resetPool(btDispatcher* d) {
    Flush();
    bt32BitAxisSweep3::resetPool(d);
}

// The axis's edges with the held-back ones merged in: each after the edges already there at
// its place, and after those held back before it, as a single insertion would put it.
void BulkSweep::MergeAxis(int axis, unsigned before) {
    added_.clear();
    for (const Pending& p : pending_) {
        added_.push_back({p.min[axis], p.handle});
        added_.push_back({p.max[axis], p.handle});
    }
    SortByPos(added_, scratch_);
    auto byPos = [](const Edge& a, const Edge& b) { return a.m_pos < b.m_pos; };
    Edge* edges = m_pEdges[axis];
    const Edge sentinel = edges[2 * before + 1];
    merged_.resize(2 * before + added_.size());
    std::merge(edges + 1, edges + 1 + 2 * before, added_.begin(), added_.end(), merged_.begin(),
               byPos);
    std::copy(merged_.begin(), merged_.end(), edges + 1);
    const unsigned last = static_cast<unsigned>(merged_.size()) + 1;
    edges[last] = sentinel;
    m_pHandles[0].m_maxEdges[axis] = last;
    for (unsigned i = 1; i < last; ++i) {
        Handle* h = getHandle(edges[i].m_handle);
        if (edges[i].IsMax())
            h->m_maxEdges[axis] = i;
        else
            h->m_minEdges[axis] = i;
    }
}

// Every pair with a new side whose boxes overlap on the three axes, found in one pass along
// the first axis. The boxes open along it are kept by slabs of the last axis (as many edges
// in each), so a box looks only at those of its own slabs; a pair is tested in the first slab
// both are in. Closed boxes leave a slab's lists when they are next walked.
void BulkSweep::PairUnordered(const std::vector<char>& fresh) {
    const unsigned last = 2u * m_numHandles;
    const unsigned slabs =
        std::max(1u, static_cast<unsigned>(std::sqrt(static_cast<double>(m_numHandles))));
    const unsigned span = std::max(1u, (last + slabs - 1) / slabs);  // edges of the last axis
    if (slabAll_.size() < slabs) slabAll_.resize(slabs), slabYoung_.resize(slabs);
    for (unsigned s = 0; s < slabs; ++s) {
        slabAll_[s].clear();
        slabYoung_[s].clear();
    }
    open_.assign(m_maxHandles, 0);
    const Edge* edges = m_pEdges[0];
    for (unsigned i = 1; i <= last; ++i) {
        const unsigned h = edges[i].m_handle;
        if (edges[i].IsMax()) {
            open_[h] = 0;
            continue;
        }
        Handle* a = getHandle(h);
        const unsigned first = (a->m_minEdges[2] - 1) / span, end = (a->m_maxEdges[2] - 1) / span;
        const bool young = fresh[h] != 0;
        for (unsigned s = first; s <= end; ++s) {
            // A new box meets every open one, an old box only the new ones.
            std::vector<Open>& others = young ? slabAll_[s] : slabYoung_[s];
            for (std::size_t k = 0; k < others.size();) {
                const Open o = others[k];
                if (!open_[o.handle]) {
                    others[k] = others.back();
                    others.pop_back();
                    continue;
                }
                ++k;
                Handle* b = getHandle(o.handle);
                if (std::max(first, o.firstSlab) == s && testOverlap2D(a, b, 1, 2))
                    m_pairCache->addOverlappingPair(a, b);
            }
            slabAll_[s].push_back({h, first});
            if (young) slabYoung_[s].push_back({h, first});
        }
        open_[h] = 1;
    }
}

// As single insertions would: for each new box in turn, the pairs its minimum meets going
// down the last axis, then those its maximum leaves again. Only boxes whose filters meet
// can pair, so each new box looks only at those.
void BulkSweep::PairInOrder(const std::vector<char>& fresh) {
    std::map<std::pair<int, int>, std::vector<unsigned>> byFilter;
    const Edge* edges = m_pEdges[0];
    for (unsigned i = 1; i <= 2u * m_numHandles; ++i) {
        const unsigned h = edges[i].m_handle;
        if (edges[i].IsMax() || fresh[h]) continue;
        const Handle* o = getHandle(h);
        byFilter[{o->m_collisionFilterGroup, o->m_collisionFilterMask}].push_back(h);
    }
    std::vector<std::pair<unsigned, unsigned>> adds, drops;  // (edge, handle)
    for (const Pending& p : pending_) {
        Handle* x = getHandle(p.handle);
        adds.clear();
        drops.clear();
        for (auto& [filter, members] : byFilter) {
            if (members.empty() || !FiltersMeet(*x, *getHandle(members.front()))) continue;
            for (unsigned o : members) {
                Handle* b = getHandle(o);
                if (!testOverlap2D(x, b, 0, 1) || b->m_maxEdges[2] < x->m_minEdges[2]) continue;
                adds.emplace_back(b->m_maxEdges[2], o);
                if (b->m_minEdges[2] > x->m_maxEdges[2]) drops.emplace_back(b->m_minEdges[2], o);
            }
        }
        std::sort(adds.rbegin(), adds.rend());
        std::sort(drops.rbegin(), drops.rend());
        for (const auto& [edge, o] : adds)
            m_pairCache->addOverlappingPair(x, getHandle(o));
        for (const auto& [edge, o] : drops)
            m_pairCache->removeOverlappingPair(x, getHandle(o), dispatcher_);
        byFilter[{x->m_collisionFilterGroup, x->m_collisionFilterMask}].push_back(p.handle);
    }
}

void BulkSweep::FlushHeld() {
    const unsigned before = m_numHandles - static_cast<unsigned>(pending_.size());
    for (int axis = 0; axis < 3; ++axis)
        MergeAxis(axis, before);
    std::vector<char> fresh(m_maxHandles, 0);
    for (const Pending& p : pending_)
        fresh[p.handle] = 1;
    if (keepOrder_)
        PairInOrder(fresh);
    else
        PairUnordered(fresh);
    pending_.clear();
}

}  // namespace engine
