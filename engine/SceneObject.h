// SceneObject: a node of the scene tree with a name, its own active flag, a parent, ordered
// children, a transform and ordered components; ObjectRef: a weak reference that empties when
// the object is destroyed. Lifecycle order lives in Scene.h.
// Invariant: an object belongs to exactly one place (a parent or the scene's top level, or the
// scene's list of objects waiting to be freed after Destroy).
#pragma once

#include "engine/Component.h"
#include "platform/Math.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace stardrift {

class Scene;
class SceneObject;

// Position, rotation and scale relative to the parent; world values derived on demand.
class Transform {
public:
    Vec3 localPosition;
    Quat localRotation;
    Vec3 localScale{1.0f, 1.0f, 1.0f};

    Vec3 Position() const; // world
    void SetPosition(const Vec3& world);
    Quat Rotation() const; // world
    void SetRotation(const Quat& world);
    // Turns about the object's own axes by Euler angles in degrees (R_y * R_x * R_z).
    void Rotate(const Vec3& eulerDeg) {
        localRotation = (localRotation * Quat::Euler(eulerDeg)).Normalized();
    }
    // A point given in this object's space, in world space.
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 Forward() const { return Rotation() * Vec3{0, 0, 1}; }
    Vec3 Up() const { return Rotation() * Vec3{0, 1, 0}; }

private:
    friend class SceneObject;
    const SceneObject* owner_ = nullptr;
};

namespace detail {
struct ObjectToken {
    SceneObject* object;
};
} // namespace detail

// Weak reference to a scene object: Get() is null once the object was destroyed.
class ObjectRef {
public:
    ObjectRef() = default;
    explicit ObjectRef(const SceneObject& object);
    SceneObject* Get() const;
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { token_.reset(); }

private:
    std::weak_ptr<detail::ObjectToken> token_;
};

class SceneObject {
public:
    SceneObject(std::string name, Scene& scene);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    const std::string& Name() const { return name_; }
    Scene& GetScene() const { return *scene_; }
    SceneObject* Parent() const { return parent_; }
    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    // The object's own flag; changing it runs enabled/disabled on exactly the components below
    // whose active-in-hierarchy state changes. Children keep their own flags.
    bool ActiveSelf() const { return activeSelf_; }
    void SetActive(bool active);
    // Active itself and every ancestor active, and not destroyed.
    bool ActiveInHierarchy() const;
    bool IsDestroyed() const { return destroyed_; }

    // Appends a child; a child of a live object is live at once.
    SceneObject& AddChild(std::string name);
    std::size_t ChildCount() const { return children_.size(); }
    SceneObject& Child(std::size_t i) const { return *children_[i]; }
    // The first object named name in this subtree (this object included), depth first.
    SceneObject* Find(std::string_view name);

    // Attaches a component. On a live object it runs "created", then "enabled" if active, before
    // returning; on an object still being built from a template, when the tree goes live.
    template <typename T, typename... A> T& AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent: T must derive from Component");
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *owned;
        AttachComponent(std::move(owned));
        return ref;
    }
    // The first component of type T on this object itself, or null.
    template <typename T> T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    std::size_t ComponentCount() const { return components_.size(); }
    // Calls f(T&) for every enabled component of type T in this subtree, in tree order. Hidden
    // subtrees are skipped. f must not add or remove objects or components.
    template <typename T, typename F> void ForEachActiveComponent(F&& f) {
        if (!ActiveInHierarchy()) {
            return;
        }
        for (auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->Enabled()) {
                f(*t);
            }
        }
        for (auto& child : children_) {
            child->ForEachActiveComponent<T>(f);
        }
    }

private:
    friend class Scene;
    friend class Component;
    friend class Transform;
    friend class ObjectRef;

    void AttachComponent(std::unique_ptr<Component> component);
    // Tree order: this object's components, then each child's subtree.
    template <typename F> void ForEachComponent(F&& f) {
        for (auto& c : components_) {
            f(*c);
        }
        for (auto& child : children_) {
            child->ForEachComponent(f);
        }
    }
    template <typename F> void ForEachObject(F&& f) {
        f(*this);
        for (auto& child : children_) {
            child->ForEachObject(f);
        }
    }

    std::string name_;
    Scene* scene_;
    SceneObject* parent_ = nullptr;
    bool activeSelf_ = true;
    bool live_ = false;      // its components have been created
    bool destroyed_ = false; // left the scene; freed at the end of the frame
    Transform transform_;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<detail::ObjectToken> token_;
};

} // namespace stardrift
