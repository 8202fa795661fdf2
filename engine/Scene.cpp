// Scene: lifecycle and the frame loop. The order of every step is the table in Scene.h; the
// loops here walk the creation-ordered registry by index, so callbacks may create or destroy
// components while a pass runs.
#include "engine/Scene.h"

#include <algorithm>
#include <cassert>

namespace stardrift {

Scene::Scene(Context& context) : context_(&context) {}

// Destroy moves the front root out of roots_, so the loop ends, and roots that a callback creates
// meanwhile are taken too. OnDisable has run across all those trees before the first OnDestroy.
Scene::~Scene() {
    while (!roots_.empty()) {
        Destroy(*roots_.front());
    }
    FreeDestroyed();
}

SceneObject& Scene::CreateObject(std::string name) {
    roots_.push_back(std::make_unique<SceneObject>(std::move(name), *this));
    SceneObject& object = *roots_.back();
    object.live_ = true;
    return object;
}

// The tree is built while not live, so AddComponent inside t.build only stores components. The
// root joins roots_ before MakeLive because a callback may destroy it, and Destroy looks it up
// there.
SceneObject& Scene::Instantiate(const Template& t) {
    auto root = std::make_unique<SceneObject>(t.name, *this);
    root->GetTransform().localPosition = t.position;
    root->GetTransform().localRotation = t.rotation;
    if (t.build) {
        t.build(*root);
    }
    roots_.push_back(std::move(root));
    SceneObject& object = *roots_.back();
    MakeLive(object);
    return object;
}

void Scene::MakeLive(SceneObject& root) {
    std::vector<Component*> pending;
    root.ForEachComponent([&](Component& c) { pending.push_back(&c); });
    // Marked live before any callback, so a component added by one is created at once by
    // AttachComponent; it is not in pending and would otherwise be missed.
    root.ForEachObject([](SceneObject& o) { o.live_ = true; });
    for (Component* c : pending) {
        if (c->destroyed_ || c->created_) {
            continue; // destroyed by an earlier component's callback before its turn
        }
        Register(*c);
        // Set before OnCreate so that a component destroying its own object there still gets
        // OnDestroy. RefreshEnabled then finds destroyed_ set and does not enable it.
        c->created_ = true;
        c->OnCreate();
        c->RefreshEnabled();
    }
}

void Scene::Register(Component& component) {
    component.registryIndex_ = registry_.size();
    registry_.push_back(&component);
}

void Scene::Destroy(SceneObject& object) {
    if (object.destroyed_) {
        return;
    }
    std::vector<Component*> affected;
    // The whole subtree is flagged and its tokens emptied before any OnDisable runs, so callbacks
    // already get null from an ObjectRef. A later Destroy on a descendant returns early.
    object.ForEachObject([](SceneObject& o) {
        o.destroyed_ = true;
        o.token_->object = nullptr;
    });
    object.ForEachComponent([&](Component& c) {
        c.destroyed_ = true;
        affected.push_back(&c);
    });

    auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &object; });
    assert(it != siblings.end() && "Scene::Destroy: object is not in this scene");
    // Ownership moves here, so the pointers in affected outlive the callbacks below; the memory
    // goes in FreeDestroyed.
    destroyed_.push_back(std::move(*it));
    siblings.erase(it);
    object.parent_ = nullptr;

    for (Component* c : affected) {
        c->RefreshEnabled();
    }
}

void Scene::Step(float unscaledDeltaSeconds) {
    FrameTime& time = context_->time;
    time.unscaledDeltaTime = unscaledDeltaSeconds;
    // With timeScale 0.5, a step of 0.02 gives a deltaTime of 0.01 while unscaledTime still
    // advances by 0.02.
    time.deltaTime = unscaledDeltaSeconds * time.timeScale;
    time.unscaledTime += unscaledDeltaSeconds;
    time.time += time.deltaTime;
    ++time.frameCount;

    // 1. First frame: also reaches components created during this very pass.
    for (std::size_t i = 0; i < registry_.size(); ++i) {
        Component* c = registry_[i];
        if (c && c->enabled_ && !c->started_) {
            // Set before the call so the hook runs once. A component that is disabled now keeps
            // started_ false and gets its turn in a later frame.
            c->started_ = true;
            c->OnFirstFrame();
        }
    }
    // 2. Every frame: only what existed when the pass began.
    const std::size_t n = registry_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = registry_[i];
        // A component enabled after pass 1 is not started yet, so it waits for the next Step.
        // Index i stays valid through pass 4, as registry_ shrinks only in FreeDestroyed.
        if (c && c->enabled_ && c->started_) {
            c->OnFrame();
        }
    }
    // 3. Facilities.
    facilities_.Emit();
    // 4. After frame.
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = registry_[i];
        if (c && c->enabled_ && c->started_) {
            c->OnAfterFrame();
        }
    }
    // 5. Destroyed, then freed.
    FreeDestroyed();
}

void Scene::FreeDestroyed() {
    // "destroyed" may destroy more; run until nothing is left.
    while (!destroyed_.empty()) {
        std::vector<std::unique_ptr<SceneObject>> batch;
        // Swapped out so that Destroy called from OnDestroy appends to an empty destroyed_ instead
        // of the vector being walked; the outer loop picks it up.
        batch.swap(destroyed_);
        for (auto& object : batch) {
            object->ForEachComponent([&](Component& c) {
                // A component that never ran OnCreate was not registered either, so it has no slot
                // to clear.
                if (c.created_) {
                    c.OnDestroy();
                    // Cleared, not erased, so the other stored indices stay right until the
                    // compaction below.
                    registry_[c.registryIndex_] = nullptr;
                }
            });
        }
        // Freed only after every OnDestroy of the batch, so those callbacks can still reach each
        // other's objects.
        batch.clear();
    }
    if (std::find(registry_.begin(), registry_.end(), nullptr) != registry_.end()) {
        // Keeps creation order but shifts slots: if slot 1 of 0 to 3 was freed, entries 2 and 3
        // move to 1 and 2, hence the renumbering.
        std::erase(registry_, nullptr);
        for (std::size_t i = 0; i < registry_.size(); ++i) {
            registry_[i]->registryIndex_ = i;
        }
    }
}

SceneObject* Scene::Find(std::string_view name) const {
    for (const auto& root : roots_) {
        if (SceneObject* found = root->Find(name)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace stardrift
