// The backend-independent part of the preference store: the decimal-text rule and the nesting of
// transactions, so that every backend sees only the outermost one. See PreferenceStore.h.
#include "platform/PreferenceStore.h"

#include <cassert>
#include <charconv>
#include <utility>

namespace stardrift {

std::optional<std::int32_t> DecimalInt(std::string_view text) {
    // from_chars takes no leading spaces or '+', so only the optional '-' needs no check here.
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

PreferenceStore::Transaction PreferenceStore::Begin() {
    return Transaction(*this);
}

PreferenceStore::Transaction::Transaction(PreferenceStore& store) : store_(&store) {
    if (store_->openTransactions_++ == 0) {
        store_->innerRolledBack_ = false;
        store_->BeginWrites();
    }
}

PreferenceStore::Transaction::Transaction(Transaction&& other) noexcept
    : store_(std::exchange(other.store_, nullptr)) {}

PreferenceStore::Transaction::~Transaction() {
    if (store_) {
        End(false, nullptr);
    }
}

Status PreferenceStore::Transaction::Commit() {
    assert(store_ && "Transaction::Commit() on a transaction that already ended: begin another one");
    Status committed;
    End(true, &committed);
    return committed;
}

void PreferenceStore::Transaction::RollBack() {
    assert(store_ && "Transaction::RollBack() on a transaction that already ended: begin another one");
    End(false, nullptr);
}

void PreferenceStore::Transaction::End(bool commit, Status* committed) {
    PreferenceStore& store = *std::exchange(store_, nullptr);
    if (--store.openTransactions_ > 0) {
        store.innerRolledBack_ = store.innerRolledBack_ || !commit;
        return;
    }
    if (!commit) {
        store.RollBackWrites();
        return;
    }
    if (store.innerRolledBack_) {
        store.RollBackWrites();
        *committed =
            Failure("a transaction inside this one was rolled back, so none of its writes were saved");
        return;
    }
    *committed = store.CommitWrites();
}

} // namespace stardrift
