// Connection: the one scoped handle of the engine. It names one thing an owner keeps for its
// holder (a signal's callback, a running animation, a scene's facility) and gives it back when
// released. It knows nothing of what that thing is; the owner does, through SlotOwner.
// Invariant: a connection never touches an owner that is gone, and a released or stale one
// undoes nothing that another connection started.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

namespace stardrift {

namespace detail {

// The part of an owner a connection points at, kept behind a shared_ptr by the owner, so that a
// connection outliving it disconnects nothing instead of touching freed memory. Ids are never
// reused while a connection may still hold them, so a stale id finds nothing.
class SlotOwner {
public:
    virtual ~SlotOwner() = default;
    // Gives back what id names; nothing when it is already gone. Safe from inside the very
    // callback id names.
    virtual void Disconnect(std::uint64_t id) = 0;
    // True while id names something still kept.
    virtual bool Holds(std::uint64_t id) const = 0;
};

} // namespace detail

// Move-only; releasing it (or destroying it, or assigning over it) gives back what it names.
// Safe to release from inside the very callback it keeps, and after the owner itself is gone.
class Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<detail::SlotOwner> owner, std::uint64_t id)
        : owner_(std::move(owner)), id_(id) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& other) noexcept
        : owner_(std::move(other.owner_)), id_(std::exchange(other.id_, 0)) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Release();
            owner_ = std::move(other.owner_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    ~Connection() { Release(); }

    // Gives it back now. Does nothing when already released, ended, or when the owner is gone.
    void Release() {
        // Cleared first: disconnecting may free a callback that owns this very connection.
        std::weak_ptr<detail::SlotOwner> owner = std::move(owner_);
        const std::uint64_t id = std::exchange(id_, 0);
        if (auto locked = owner.lock()) {
            locked->Disconnect(id);
        }
    }

    // True while the owner lives and still keeps what this names (false once the owner ended
    // it on its own, as a signal's DisconnectAll or an animation's completion do).
    bool Connected() const {
        if (id_ == 0) {
            return false;
        }
        const auto owner = owner_.lock();
        return owner && owner->Holds(id_);
    }

private:
    std::weak_ptr<detail::SlotOwner> owner_;
    std::uint64_t id_ = 0;
};

} // namespace stardrift
