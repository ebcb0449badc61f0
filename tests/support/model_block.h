// Level models for tests, kept the way the level loader keeps them: converted back to back into
// one aligned block, then relocated (own geometry first, then instances) with their bounding
// spheres. Header-only; links against the engine's model functions.
#pragma once
#include <cstdint>
#include <vector>

#include "Engine/3dfx/model.h"

class ModelBlock {
public:
    explicit ModelBlock(size_t capacity = 1 << 20) : storage_((capacity + 7) / 8) {}

    // Converts one stored model into the next free place; its index, or -1 when refused.
    int Add(const std::vector<uint8_t>& stored) {
        uint8_t* base = reinterpret_cast<uint8_t*>(storage_.data());
        const int size = ConvertModelToInternalFormat(stored, base + used_, storage_.size() * 8 - used_);
        if (size == 0) return -1;
        models_.push_back(reinterpret_cast<MODEL*>(base + used_));
        sizes_.push_back(size);
        used_ += size_t(size);
        return int(models_.size() - 1);
    }
    // Relocates every model as the level loader does; false when one is refused.
    bool RelocateAll() {
        bool ok = true;
        for (int pass = 0; pass < 2; ++pass)
            for (MODEL* m : models_) {
                if ((m->instance_of == -1) != (pass == 0)) continue;
                ok = RelocateModel(m, models_) && ok;
                CalcBoundingSphere(m, 0);
                CalcBoundingSphere(m, 1);
            }
        return ok;
    }
    MODEL* operator[](int i) const { return models_[size_t(i)]; }
    int size_of(int i) const { return sizes_[size_t(i)]; }
    const std::vector<MODEL*>& models() const { return models_; }

private:
    std::vector<uint64_t> storage_;     // 8-byte aligned
    size_t used_ = 0;
    std::vector<MODEL*> models_;
    std::vector<int> sizes_;
};

// One stored model converted and relocated on its own.
struct SingleModel {
    ModelBlock block;
    MODEL* m = nullptr;
    explicit SingleModel(const std::vector<uint8_t>& stored) {
        if (block.Add(stored) == 0 && block.RelocateAll()) m = block[0];
    }
};
