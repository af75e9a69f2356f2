#pragma once
// Keep-alive components: the object survives every scene load, one copy per class.
#include "engine/runtime.h"

namespace brontavel {

template <int N>
class KeepAlive : public engine::Component {
  public:
    // Class-wide slot: the instance that won.
    struct Slot {
        engine::Ref<KeepAlive> playerInstance;
    };
    static Slot& Shared(engine::Runtime& rt) { return rt.Get<Slot>(); }

    void Awake() override {
        rt().DontDestroyOnLoad(gameObject());
        auto& slot = Shared(rt()).playerInstance;
        if (!slot) {
            slot = this;
            return;
        }
        rt().Destroy(&gameObject());
    }
};

// Five classes alike, so that up to five objects persist, one per class.
using KeepAlive1 = KeepAlive<1>;
using KeepAlive2 = KeepAlive<2>;
using KeepAlive3 = KeepAlive<3>;
using KeepAlive4 = KeepAlive<4>;
using KeepAlive5 = KeepAlive<5>;

}  // namespace brontavel
