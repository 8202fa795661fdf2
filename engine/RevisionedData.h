// RevisionedData: the identity and revision a component of drawable data carries (a StarField, a
// SkyMesh), so renderers can keep GPU copies of it. Id() never repeats within a process, so a
// cache keyed by it cannot confuse a freed component with a new one at the same address; the
// revision grows with each MarkChanged(), which whoever changes the data after it was first drawn
// must call so the copies are rebuilt.
#pragma once

#include "engine/Component.h"

#include <atomic>
#include <cstdint>

namespace stardrift {

class RevisionedData : public Component {
public:
    std::uint64_t Id() const { return id_; }
    std::uint64_t Revision() const { return revision_; }
    void MarkChanged() { ++revision_; }

protected:
    RevisionedData() : id_(NextId()) {}

private:
    static std::uint64_t NextId() {
        static std::atomic<std::uint64_t> next{1};
        return next++;
    }
    std::uint64_t id_;
    std::uint64_t revision_ = 0;
};

} // namespace stardrift
