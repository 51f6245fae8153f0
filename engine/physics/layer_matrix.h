#pragma once
#include <cstdint>

namespace unseen {

// Which of the 32 physics layers collide with which; symmetric, everything on at first.
class LayerMatrix {
public:
    LayerMatrix() {
        for (auto& row : rows_) row = ~0u;
    }
    void Set(int a, int b, bool collide) {
        if (!Valid(a) || !Valid(b)) return;
        if (collide) {
            rows_[a] |= 1u << b;
            rows_[b] |= 1u << a;
        } else {
            rows_[a] &= ~(1u << b);
            rows_[b] &= ~(1u << a);
        }
    }
    bool Collide(int a, int b) const { return Valid(a) && Valid(b) && ((rows_[a] >> b) & 1u); }
    // The layers that layer `a` collides with, as a mask.
    uint32_t Row(int a) const { return Valid(a) ? rows_[a] : 0u; }

    static bool Valid(int layer) { return layer >= 0 && layer < 32; }

private:
    uint32_t rows_[32];
};

}  // namespace unseen
