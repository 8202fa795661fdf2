// TouchTracker and the screen-to-world projection: see TouchInput.h.
#include "engine/TouchInput.h"

#include "engine/CameraRig.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace stardrift {

// Collects finger reports from the host and passes them on to subscribers once per frame, and
// projects finger positions into the world. Press and Release only write to the slots; Advance
// later emits the updates in press order, then the lifts, and only then frees the lifted slots.
// WorldPoint takes camera and screen from the frame state that AttachTo stored and leaves the
// arithmetic to ScreenToWorldPoint.
Vec3 ScreenToWorldPoint(const LensView& view, ScreenSize screen, float sx, float sy, float depth) {
    float fov = view.fieldOfView;
    if (!(fov >= kMinFieldOfView)) { // also catches NaN
        fov = kMinFieldOfView;
    }
    fov = std::min(fov, kMaxFieldOfView);
    const float width = static_cast<float>(std::max(screen.width, 1));
    const float height = static_cast<float>(std::max(screen.height, 1));
    // Half the view's height at depth 1: a 90 degree field of view gives 1.
    const float tanHalf = std::tan(fov * kDegToRad * 0.5f);
    // Normalised device coordinates: -1 at the left and bottom edges, +1 at the right and top.
    const float ndcX = 2.0f * sx / width - 1.0f;
    const float ndcY = 2.0f * sy / height - 1.0f;
    // depth is measured along the forward axis, not along the ray. At 90 degrees on 1920x1080, the
    // point (1920, 540) at depth 10 becomes (17.78, 0, 10).
    const Vec3 inView{ndcX * tanHalf * (width / height) * depth, ndcY * tanHalf * depth, depth};
    return view.position + view.rotation * inView;
}

std::optional<Vec3> TouchTracker::WorldPoint(const Finger& finger, float depth) const {
    const VirtualCamera* camera = frame_ ? frame_->mainCamera : nullptr;
    if (!camera) {
        return std::nullopt;
    }
    const Transform& t = camera->Object().GetTransform();
    const LensView view{t.Position(), t.Rotation(), camera->lens.fieldOfView};
    return ScreenToWorldPoint(view, frame_->screen, finger.screenX, finger.screenY, depth);
}

TouchTracker::Slot* TouchTracker::Held(int index) {
    for (Slot& s : slots_) {
        // A lifted finger no longer matches, so the same index pressed again before the next
        // Advance takes a new slot, and the earlier lift is still delivered.
        if (s.down && !s.released && s.finger.index == index) {
            return &s;
        }
    }
    return nullptr;
}

void TouchTracker::Press(int index, float x, float y) {
    Slot* slot = Held(index);
    if (!slot) {
        // A lifted slot still counts as taken here, because its last update and its lift are
        // pending until Advance.
        auto free = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.down; });
        if (free == slots_.end()) {
            return; // more fingers than we track
        }
        slot = &*free;
        slot->down = true;
        slot->released = false;
        // Set only when a finger goes down, so moving it doesn't change its place in the delivery
        // order.
        slot->order = nextOrder_++;
    }
    // Several moves between two Advances overwrite each other; only the latest position is
    // delivered.
    slot->finger = Finger{index, x, y};
}

void TouchTracker::Release(int index) {
    if (Slot* slot = Held(index)) {
        slot->released = true;
    }
}

std::size_t TouchTracker::FingersDown() const {
    return static_cast<std::size_t>(
        std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.down && !s.released; }));
}

void TouchTracker::Advance() {
    // Delivery order is press order; at most kMaxFingers pointers are sorted, on the stack.
    std::array<Slot*, kMaxFingers> ordered{};
    std::size_t n = 0;
    for (Slot& s : slots_) {
        if (s.down) {
            ordered[n++] = &s;
        }
    }
    // Slots are reused in array order, so only the order number tells which finger came first.
    std::sort(ordered.begin(), ordered.begin() + static_cast<std::ptrdiff_t>(n),
              [](const Slot* a, const Slot* b) { return a->order < b->order; });
    // Copies: a callback may feed the tracker, which must not change what it was given.
    for (std::size_t i = 0; i < n; ++i) {
        const Finger f = ordered[i]->finger;
        updated_.Emit(f);
    }
    for (std::size_t i = 0; i < n; ++i) {
        Slot& s = *ordered[i];
        // Read after all updates, so a finger released by an update callback gets its lift in this
        // same Advance.
        if (s.released) {
            const Finger f = s.finger;
            // Freed before the signal, so a callback that presses a finger can take this slot;
            // that finger waits for the next Advance.
            s.down = false;
            s.released = false;
            released_.Emit(f);
        }
    }
}

Connection TouchTracker::AttachTo(Scene& scene) {
    frame_ = &scene.Ctx();
    // The facility holds the tracker weakly, so once self_ is destroyed lock() yields null and the
    // call does nothing.
    return scene.AddFacility([tracker = std::weak_ptr<TouchTracker>(self_)] {
        if (const std::shared_ptr<TouchTracker> t = tracker.lock()) {
            t->Advance();
        }
    });
}

} // namespace stardrift
