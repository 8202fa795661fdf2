// The preference store: the persistent key-value store every saved setting goes through.
// Entries hold an integer or a string under a name; writes that belong together go in one
// transaction. This header is the whole contract; the SQLite backend (backends/sqlite) and the
// in-memory fake (backends/fake) implement it.
// Invariant: a Set that returns Ok outside a transaction has been committed durably; inside
// one, the outermost transaction's Commit returning Ok says so for all its writes together.
#pragma once

#include "platform/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stardrift {

// One stored entry as the store holds it, for listing: the value's raw text (an integer in
// decimal, a string as it is). removed: the entry was removed (rawValue empty); only a commit's
// list of what it wrote holds such an entry, never List().
struct StoredEntry {
    std::string name;
    std::string rawValue;
    bool removed = false;
};

// The integer a stored text holds when it is decimal: an optional '-' and digits only, no
// spaces or sign '+', within int32. Nothing for any other text. Both backends read "<key>int"
// entries that another tool stored as text through this one rule.
std::optional<std::int32_t> DecimalInt(std::string_view text);

class PreferenceStore {
public:
    class Transaction;

    virtual ~PreferenceStore() = default;

    // The integer under name, or nothing when there is no entry or it holds no integer. A text
    // entry counts as the integer DecimalInt reads from it; other text, or an entry of another
    // type, counts as absent for a load.
    virtual std::optional<std::int32_t> GetInt(std::string_view name) = 0;
    // The string under name, or nothing when there is no entry or it holds no string.
    virtual std::optional<std::string> GetString(std::string_view name) = 0;

    // Replace the entry. Ok when the write was committed durably, or, inside a transaction,
    // when it joined the transaction; a failure saying why when it is kept only in memory for
    // this run (inside a transaction the transaction then commits nothing, and its earlier
    // writes are kept in memory too).
    virtual Status SetInt(std::string_view name, std::int32_t value) = 0;
    virtual Status SetString(std::string_view name, std::string_view value) = 0;
    // Removes the entry, if there is one: later Gets and List find nothing under name, as before
    // its first Set. Ok and failures as for a Set (a removal that fails is kept in memory too).
    virtual Status Remove(std::string_view name) = 0;

    // Every entry, sorted by name, values raw as stored.
    virtual std::vector<StoredEntry> List() = 0;

    // Ok while every write so far has been committed durably, else the reason of the first that
    // was not. For callers that never see a Set's own result: the settings store's Save…
    // operations return nothing, so a command asks here after saving.
    virtual Status WriteStatus() const = 0;

    // Starts a transaction, or joins the one already open. See Transaction.
    [[nodiscard]] Transaction Begin();

protected:
    // The backend's side of the outermost transaction, called by Transaction only and paired:
    // BeginWrites, then exactly one of CommitWrites or RollBackWrites. CommitWrites is Ok when
    // every write since BeginWrites was committed durably, at once, else why nothing was.
    // RollBackWrites returns every entry, on disk and in memory, to what it was at BeginWrites.
    virtual void BeginWrites() = 0;
    virtual Status CommitWrites() = 0;
    virtual void RollBackWrites() = 0;

private:
    int openTransactions_ = 0;
    bool innerRolledBack_ = false; // a joined transaction ended without Commit
};

// A scoped transaction: the writes made through its store from Begin() to Commit() are committed
// together, or none is. Move-only, one thread, and it must not outlive its store. Released
// without Commit() it rolls back. One begun while another is open joins it: its Commit() commits
// nothing yet (the outermost one does), and releasing it uncommitted makes the outermost roll
// back instead of committing, so no part of the whole is saved alone.
class PreferenceStore::Transaction {
public:
    Transaction(Transaction&& other) noexcept;
    Transaction& operator=(Transaction&&) = delete;
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    // Ends the transaction. The outermost: Ok when all its writes were committed durably, else
    // why none was (they are then kept in memory only, as a failed Set's value is, unless a
    // joined transaction was rolled back: then they are undone). A joined one: Ok. Once ended,
    // Commit and RollBack must not be called again.
    Status Commit();
    // Ends the transaction now, undoing its writes (see the class comment for a joined one).
    void RollBack();

private:
    friend class PreferenceStore;
    explicit Transaction(PreferenceStore& store);
    void End(bool commit, Status* committed);

    PreferenceStore* store_;
};

} // namespace stardrift
