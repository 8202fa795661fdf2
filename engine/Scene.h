// Scene: owns the top-level objects, creates them from templates, destroys them, and runs the
// frame loop with exact, caller-given times. This header is where the engine's order lives:
//
// | event                         | what runs, in which order                                          |
// |-------------------------------|--------------------------------------------------------------------|
// | a tree is instantiated        | components in tree order (parent before children, each object's    |
// |                               | components in order); each runs "created" and then, if active in   |
// |                               | the hierarchy, "enabled", before the next one runs "created"       |
// | AddComponent on a live object | "created", then "enabled" if active, before AddComponent returns   |
// | SetActive changes a flag      | in tree order, "enabled"/"disabled" on exactly the components whose |
// |                               | active-in-hierarchy state changed                                  |
// | a frame (Step)                | 1. "first frame" on every enabled component that has not run it,    |
// |                               |    in creation order (also ones created during this pass);         |
// |                               | 2. "every frame" on every enabled started component, creation order;|
// |                               | 3. the facilities (tweens, touch), in the order they were added;   |
// |                               |    one added during this pass waits for the next frame, one       |
// |                               |    released before its turn is skipped;                            |
// |                               | 4. "after frame" on every enabled started component;               |
// |                               | 5. "destroyed" on what was destroyed, then memory is freed         |
// | Destroy                       | at once: the object leaves the scene, its enabled components run   |
// |                               | "disabled" and are never updated again; "destroyed" and freeing    |
// |                               | at the end of the frame (of the next frame, outside a frame)       |
// | a shared-variable write      | the value is replaced; the every-write notification runs (listeners|
// |                               | most recent first, then plain callbacks most recent first); then,  |
// |                               | only if the value changed, the value-changed notification          |
// | a channel raise               | listeners most recent first, then plain callbacks most recent first|
// | a subscriber added or removed | an added one is not called in that delivery; a removed one not yet |
// | during a delivery             | reached is not called; nothing is copied per delivery              |
// | a write or raise from inside  | delivered at once, nested, before the outer delivery goes on       |
// | a subscriber                  | (SharedVariable.h, EventChannel.h, Signal.h)                       |
//
// Components created during steps 2-4 start at the next frame. Destroy is safe from any callback.
// Invariant: component pointers stay valid until step 5 of a frame, so traversals may hold them.
#pragma once

#include "engine/Context.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "platform/Signal.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace stardrift {

class Scene {
public:
    explicit Scene(Context& context);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    // Destroys every object: "disabled" then "destroyed" in tree order.
    ~Scene();

    Context& Ctx() const { return *context_; }

    // A new empty object at the top level, live at once.
    SceneObject& CreateObject(std::string name);
    // A copy of t at the top level with the template's own position and rotation; its
    // components are created (and enabled) before this returns.
    SceneObject& Instantiate(const Template& t);
    // Takes object out of the scene now; see the table above.
    void Destroy(SceneObject& object);

    // Runs one frame that advanced the host's clock by unscaledDeltaSeconds.
    void Step(float unscaledDeltaSeconds);

    // A facility advanced every frame between "every frame" and "after frame", until the
    // returned connection is released (safe from inside a frame, the facility's own call
    // included) or this scene is gone. Keep the connection: dropping it removes the facility.
    [[nodiscard]] Connection AddFacility(std::function<void()> advance) {
        return facilities_.Connect(std::move(advance));
    }

    std::size_t RootCount() const { return roots_.size(); }
    SceneObject& Root(std::size_t i) const { return *roots_[i]; }
    // The first object named name in the scene, depth first, or null.
    SceneObject* Find(std::string_view name) const;

private:
    friend class SceneObject;

    void MakeLive(SceneObject& root);
    void Register(Component& component);
    void FreeDestroyed();

    Context* context_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<Component*> registry_; // creation order; null once freed
    std::vector<std::unique_ptr<SceneObject>> destroyed_;
    Notification<> facilities_; // in the order they were added
};

} // namespace stardrift
