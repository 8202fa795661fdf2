// Templates: factories of object trees ("prefabs"), and the ordered collection of them that a
// setting indexes (the star sets). A template builds a fresh tree each time it is instantiated,
// so every copy is independent. Held as assets for the whole run.
#pragma once

#include "platform/Math.h"

#include <cassert>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace stardrift {

class SceneObject;

struct Template {
    std::string name;
    Vec3 position;
    Quat rotation;
    // Fills the new root (already named and placed) with children and components. The tree is
    // not live while it runs: components are created only after it returns.
    std::function<void(SceneObject& root)> build;
};

class TemplateCollection {
public:
    void Add(Template t) { templates_.push_back(std::move(t)); }
    std::size_t Count() const { return templates_.size(); }
    const Template& At(std::size_t i) const {
        assert(i < templates_.size() &&
               "TemplateCollection::At: index outside the collection; check Count() first");
        return templates_[i];
    }

private:
    std::vector<Template> templates_;
};

} // namespace stardrift
