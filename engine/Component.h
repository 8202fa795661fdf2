// Component: a behaviour attached to a scene object, called by the scene at fixed points of its
// life. This header owns the callback set only; the order in which the scene calls them is
// written down (and tested) in Scene.h.
// Invariant: callbacks run on the main thread, from the scene only.
#pragma once

#include <cstddef>

namespace stardrift {

class Scene;
class SceneObject;
class Context;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    // The object this component is attached to. Valid from "created" until freed.
    SceneObject& Object() const { return *object_; }
    Scene& GetScene() const;
    Context& Ctx() const;

    // True between "enabled" and "disabled": alive, created, and active in the hierarchy.
    bool Enabled() const { return enabled_; }
    bool Destroyed() const { return destroyed_; }

protected:
    // The seven callbacks, in the engine's order of a component's life.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnFirstFrame() {} // once, at the start of the component's first frame
    virtual void OnFrame() {}
    virtual void OnAfterFrame() {} // after every component's OnFrame and the facilities
    virtual void OnDestroy() {}    // at the end of the frame the object was destroyed in

private:
    friend class Scene;
    friend class SceneObject;

    // Runs OnEnable/OnDisable when the wanted state differs from the current one.
    void RefreshEnabled();

    SceneObject* object_ = nullptr;
    bool created_ = false;
    bool enabled_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    std::size_t registryIndex_ = 0;
};

} // namespace stardrift
