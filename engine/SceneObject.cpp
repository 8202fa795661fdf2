// SceneObject, Transform and ObjectRef: tree structure, activation and world transforms.
// Lifecycle decisions (when callbacks run) are the Scene's; this file only walks the tree.
#include "engine/SceneObject.h"

#include "engine/Scene.h"

#include <cassert>

namespace stardrift {

namespace {

// A zero scale flattens an axis and has no inverse; returning 0 keeps infinities and NaN out of
// local positions.
float SafeDivide(float a, float b) {
    return b != 0.0f ? a / b : 0.0f;
}

// Undoes TransformPoint from the outermost ancestor inwards, at each level removing position, then
// rotation, then scale. With an unrotated root at x 10 and scale 2, world x 14 becomes (14 - 10) /
// 2 = 2.
Vec3 InverseTransformPoint(const SceneObject& object, const Vec3& world) {
    const Vec3 inParent = object.Parent() ? InverseTransformPoint(*object.Parent(), world) : world;
    const Transform& t = object.GetTransform();
    const Vec3 unrotated = t.localRotation.Inverse() * (inParent - t.localPosition);
    return {SafeDivide(unrotated.x, t.localScale.x), SafeDivide(unrotated.y, t.localScale.y),
            SafeDivide(unrotated.z, t.localScale.z)};
}

} // namespace

// ---- Transform ----

Vec3 Transform::TransformPoint(const Vec3& local) const {
    // Scale comes first, then rotation, then translation; InverseTransformPoint must mirror this
    // order. Each ancestor then applies its own step up to the root.
    const Vec3 inParent = localPosition + localRotation * localScale.Scaled(local);
    const SceneObject* parent = owner_ ? owner_->Parent() : nullptr;
    return parent ? parent->GetTransform().TransformPoint(inParent) : inParent;
}

Vec3 Transform::Position() const {
    const SceneObject* parent = owner_ ? owner_->Parent() : nullptr;
    // localPosition is already in the parent's space, so this object's own rotation and scale play
    // no part.
    return parent ? parent->GetTransform().TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(const Vec3& world) {
    const SceneObject* parent = owner_ ? owner_->Parent() : nullptr;
    // If an ancestor has a zero scale on an axis, that coordinate becomes 0 and Position() may not
    // return the requested point.
    localPosition = parent ? InverseTransformPoint(*parent, world) : world;
}

Quat Transform::Rotation() const {
    const SceneObject* parent = owner_ ? owner_->Parent() : nullptr;
    return parent ? parent->GetTransform().Rotation() * localRotation : localRotation;
}

void Transform::SetRotation(const Quat& world) {
    const SceneObject* parent = owner_ ? owner_->Parent() : nullptr;
    // Solves parent * local = world for local, matching the product order in Rotation().
    // Normalizing removes rounding drift from the product; without a parent the value is stored as
    // given.
    localRotation = parent ? (parent->GetTransform().Rotation().Inverse() * world).Normalized() : world;
}

// ---- ObjectRef ----

ObjectRef::ObjectRef(const SceneObject& object) : token_(object.token_) {}

// Null in two cases: Destroy emptied the token while the object still awaits freeing, or the
// object is gone and its token with it.
SceneObject* ObjectRef::Get() const {
    auto token = token_.lock();
    return token ? token->object : nullptr;
}

// ---- SceneObject ----

SceneObject::SceneObject(std::string name, Scene& scene)
    : name_(std::move(name)), scene_(&scene),
      token_(std::make_shared<detail::ObjectToken>(detail::ObjectToken{this})) {
    transform_.owner_ = this;
}

SceneObject::~SceneObject() {
    // Covers an object freed without Destroy, such as a tree dropped before it went live. Members
    // are destroyed after this body, so component destructors already find references to this
    // object empty.
    token_->object = nullptr;
}

bool SceneObject::ActiveInHierarchy() const {
    if (destroyed_ || !activeSelf_) {
        return false;
    }
    return parent_ ? parent_->ActiveInHierarchy() : true;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    // Before the tree is live only the flag is kept; MakeLive reads it later through
    // RefreshEnabled.
    if (!live_) {
        return;
    }
    // Collected first: a callback may add, remove or re-activate objects of this subtree.
    std::vector<Component*> affected;
    ForEachComponent([&](Component& c) { affected.push_back(&c); });
    for (Component* c : affected) {
        // The state is worked out afresh for each component, so one under a child that is itself
        // inactive gets no callback, nor does one whose change an earlier callback has already
        // reversed.
        c->RefreshEnabled();
    }
}

SceneObject& SceneObject::AddChild(std::string name) {
    assert(!destroyed_ && "AddChild on a destroyed object: the child would never be shown");
    auto child = std::make_unique<SceneObject>(std::move(name), *scene_);
    child->parent_ = this;
    // A child added while a template is being built stays not live until MakeLive marks the whole
    // tree.
    child->live_ = live_;
    children_.push_back(std::move(child));
    return *children_.back();
}

SceneObject* SceneObject::Find(std::string_view name) {
    if (name_ == name) {
        return this;
    }
    for (auto& child : children_) {
        if (SceneObject* found = child->Find(name)) {
            return found;
        }
    }
    return nullptr;
}

void SceneObject::AttachComponent(std::unique_ptr<Component> component) {
    component->object_ = this;
    Component& c = *component;
    components_.push_back(std::move(component));
    // Otherwise the component is only stored: MakeLive creates it later, or, on a destroyed
    // object, it is freed without OnCreate or OnDestroy.
    if (live_ && !destroyed_) {
        scene_->Register(c);
        c.created_ = true;
        c.OnCreate();
        c.RefreshEnabled();
    }
}

// ---- Component ----

Scene& Component::GetScene() const {
    return object_->GetScene();
}

Context& Component::Ctx() const {
    return object_->GetScene().Ctx();
}

void Component::RefreshEnabled() {
    const bool want = created_ && !destroyed_ && object_->live_ && object_->ActiveInHierarchy();
    if (want == enabled_) {
        return;
    }
    // Stored before the callback so that a nested refresh compares against the new state. If
    // OnEnable deactivates its own object, OnDisable runs once, inside OnEnable.
    enabled_ = want;
    if (want) {
        OnEnable();
    } else {
        OnDisable();
    }
}

} // namespace stardrift
