// Transactions on the preference store interface, on the fake: what commits, what a release
// without Commit undoes, how a transaction begun inside another joins it, and what a failed
// write inside one leaves committed and in memory.
#include "backends/fake/FakePreferenceStore.h"
#include "platform/PreferenceStore.h"

#include <gtest/gtest.h>

#include <utility>

namespace stardrift {
namespace {

using V = FakePreferenceStore::Value;
using Entries = FakePreferenceStore::Entries;

// A store holding a = 1 and b = "old", committed.
FakePreferenceStore Seeded() {
    FakePreferenceStore store;
    // The entries are filled in directly instead of through the setters, so the commit counts
    // checked below cover only the tests' own transactions.
    store.entries = {{"a", V{1}}, {"b", V{std::string("old")}}};
    return store;
}

const Entries kOld = {{"a", V{1}}, {"b", V{std::string("old")}}};
// What kOld becomes after WriteNew: two keys overwritten, one of each type, and one added, so
// undoing has to remove a key as well as restore values.
const Entries kNew = {{"a", V{2}}, {"b", V{std::string("new")}}, {"c", V{3}}};

// Each write must report success by itself, even while an open transaction holds it back from
// being committed. The test with failing writes therefore makes its own calls.
void WriteNew(PreferenceStore& store) {
    EXPECT_TRUE(store.SetInt("a", 2));
    EXPECT_TRUE(store.SetString("b", "new"));
    EXPECT_TRUE(store.SetInt("c", 3));
}

// The entries field shows what is committed, while the getters also see pending writes; comparing
// the two tells the states apart. Three writes end in a single commit.
TEST(PreferenceTransaction, CommitsEveryWriteAtOnceAndOnlyAtCommit) {
    FakePreferenceStore store = Seeded();
    PreferenceStore::Transaction transaction = store.Begin();
    WriteNew(store);
    EXPECT_EQ(store.entries, kOld) << "nothing is committed before Commit";
    EXPECT_EQ(store.GetInt("a"), 2) << "the transaction reads its own writes";
    EXPECT_EQ(store.GetString("b"), "new");

    EXPECT_TRUE(transaction.Commit());
    EXPECT_EQ(store.entries, kNew);
    EXPECT_EQ(store.commits, 1);
}

TEST(PreferenceTransaction, ReleasedOrRolledBackWithoutCommitUndoesEveryWrite) {
    for (const bool explicitly : {false, true}) {
        SCOPED_TRACE(explicitly ? "RollBack()" : "released");
        FakePreferenceStore store = Seeded();
        {
            // At the end of the scope, moved is destroyed first and then the emptied transaction.
            // After an explicit RollBack(), that release must have nothing left to undo.
            PreferenceStore::Transaction transaction = store.Begin();
            PreferenceStore::Transaction moved = std::move(transaction); // the moved-from one ends nothing
            WriteNew(store);
            if (explicitly) {
                moved.RollBack();
            }
        }
        EXPECT_EQ(store.entries, kOld);
        EXPECT_EQ(store.GetInt("a"), 1);
        // The key c did not exist before, so undoing must make it absent again, not leave a
        // default value.
        EXPECT_EQ(store.GetInt("c"), std::nullopt);
        EXPECT_EQ(store.commits, 0);
        // Rolling back is not a failed write, so the store's write status stays good.
        EXPECT_TRUE(store.WriteStatus());
    }
}

TEST(PreferenceTransaction, AJoinedTransactionCommitsWithTheOutermostOnly) {
    FakePreferenceStore store = Seeded();
    PreferenceStore::Transaction outer = store.Begin();
    EXPECT_TRUE(store.SetInt("a", 2));
    {
        PreferenceStore::Transaction inner = store.Begin();
        EXPECT_TRUE(store.SetString("b", "new"));
        // Success here means only that the inner part agrees; saving still depends on the outer
        // Commit.
        EXPECT_TRUE(inner.Commit());
    }
    EXPECT_EQ(store.entries, kOld) << "the joined Commit committed nothing yet";
    EXPECT_TRUE(store.SetInt("c", 3));
    EXPECT_TRUE(outer.Commit());
    EXPECT_EQ(store.entries, kNew);
    EXPECT_EQ(store.commits, 1);
}

// A part that gave up must not let the whole be saved without it, nor be saved alone.
TEST(PreferenceTransaction, AJoinedTransactionReleasedUncommittedRollsTheWholeBack) {
    FakePreferenceStore store = Seeded();
    PreferenceStore::Transaction outer = store.Begin();
    EXPECT_TRUE(store.SetInt("a", 2));
    {
        PreferenceStore::Transaction inner = store.Begin();
        EXPECT_TRUE(store.SetString("b", "new"));
    }
    // Writes are still accepted after the inner rollback, but they are lost with the rest. The
    // caller learns of it only from the outer Commit.
    EXPECT_TRUE(store.SetInt("c", 3));
    const Status committed = outer.Commit();
    ASSERT_FALSE(committed);
    EXPECT_EQ(committed.Error(),
              "a transaction inside this one was rolled back, so none of its writes were saved");
    EXPECT_EQ(store.entries, kOld);
    EXPECT_EQ(store.GetInt("a"), 1) << "undone in memory too";
    EXPECT_TRUE(store.WriteStatus()) << "no write failed";

    // The failed Commit has ended outer, although the object is still in scope. Otherwise this
    // Begin would join it and the Commit below would save nothing.
    PreferenceStore::Transaction next = store.Begin();
    WriteNew(store);
    EXPECT_TRUE(next.Commit()) << "the next transaction starts clean";
    EXPECT_EQ(store.entries, kNew);
}

// For every write that may fail: committed all old, the run's reads all new, the failure said.
TEST(PreferenceTransaction, AFailedWriteCommitsNothingAndKeepsTheWholeInMemory) {
    // k is the number of writes allowed before failures start: with k = 1, a succeeds while b and
    // c fail.
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("writes that succeed: " + std::to_string(k));
        FakePreferenceStore store = Seeded();
        store.failAfterWrites = k;
        PreferenceStore::Transaction transaction = store.Begin();
        // A braced list is evaluated from left to right, so written[i] is the result of write i.
        const Status written[] = {store.SetInt("a", 2), store.SetString("b", "new"), store.SetInt("c", 3)};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(written[i].Ok(), i < k) << "write " << i;
        }
        const Status committed = transaction.Commit();
        ASSERT_FALSE(committed);
        EXPECT_EQ(committed.Error(), "writes fail in this test");
        EXPECT_EQ(store.entries, kOld);
        // Unlike a rollback, a failed write keeps the new values readable, even those whose own
        // write failed, so the run carries on with them while the committed entries stay old.
        EXPECT_EQ(store.GetInt("a"), 2);
        EXPECT_EQ(store.GetString("b"), "new");
        EXPECT_EQ(store.GetInt("c"), 3);
        EXPECT_FALSE(store.WriteStatus());
    }
}

TEST(PreferenceStoreDecimalInt, OnlyDecimalTextWithinInt32IsANumber) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> read;
    };
    // The whole text must be an optional minus followed by digits; leading zeros are allowed, so
    // "007" reads as 7. The lowest value is spelled -2147483647 - 1 because 2147483648 alone does
    // not fit a 32-bit int.
    const Case cases[] = {
        {"3", 3},
        {"-2", -2},
        {"0", 0},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {" 3", std::nullopt},
        {"3 ", std::nullopt},
        {"3x", std::nullopt},
        {"+3", std::nullopt},
        {"-", std::nullopt},
        {"", std::nullopt},
        {"1.0", std::nullopt},
        {"2147483648", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        // The quotes in the message make empty text and stray spaces visible when a case fails.
        EXPECT_EQ(DecimalInt(c.text), c.read) << '"' << c.text << '"';
    }
}

} // namespace
} // namespace stardrift
