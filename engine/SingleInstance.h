// SingleInstance: keeps a component's static `ins` pointing at the component from "created"
// until it is destroyed, for the components others reach through their `ins`. It owns the
// pointer's set-and-clear only; the static field itself stays the component's own.
// Invariant: ins never points at a component that was destroyed; an instance that leaves after a
// later one claimed ins leaves the later one in place.
#pragma once

namespace stardrift {

// A member of T, constructed over T's static ins: `SingleInstance<T> instance_{ins};`.
//
// | T's callback              | call                    | ins afterwards                         |
// |---------------------------|-------------------------|----------------------------------------|
// | OnCreate                  | Claim(*this)            | this component                         |
// | OnDisable                 | ReleaseIfDestroyed()    | null if it is being destroyed (it left |
// |                           |                         | the scene at once, so it stops being   |
// |                           |                         | reachable at once); else unchanged     |
// | OnDestroy                 | ReleaseIfDestroyed()    | null (a hidden one gets no OnDisable)  |
// | destructor                | (automatic)             | null (also when no callback ran)       |
//
// Each clearing leaves ins alone when it already names another instance.
template <typename T> class SingleInstance {
public:
    explicit SingleInstance(T*& ins) : ins_(&ins) {}
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;
    ~SingleInstance() { Release(); }

    void Claim(T& self) {
        self_ = &self;
        *ins_ = &self;
    }

    void ReleaseIfDestroyed() {
        if (self_ && self_->Destroyed()) {
            Release();
        }
    }

private:
    void Release() {
        if (self_ && *ins_ == self_) {
            *ins_ = nullptr;
        }
        self_ = nullptr;
    }

    T** ins_;
    T* self_ = nullptr; // the claimer, until it releases
};

} // namespace stardrift
