// Shared variables and event channels: delivery order, change detection, re-entrancy and the
// lifetime of subscriptions.
#include "engine/SharedVariable.h"
#include "engine/EventChannel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace stardrift {
namespace {

using Trace = std::vector<std::string>;

// Registration alternates between the two kinds on purpose. Simply reversing it would give C2, L2,
// C1, L1, so the expected trace can only come from a channel that finishes with its listeners
// before it starts on its callbacks.
TEST(EventChannel, ListenersMostRecentFirstThenCallbacksMostRecentFirst) {
    IntChannel channel("clockStart");
    Trace trace;
    // The returned connection has to be kept in a variable, because a connection that is destroyed
    // takes its subscription with it and this entry would be absent from the trace.
    auto l1 = channel.AddListener([&](int v) { trace.push_back("L1:" + std::to_string(v)); });
    auto c1 = channel.AddCallback([&](int v) { trace.push_back("C1:" + std::to_string(v)); });
    auto l2 = channel.AddListener([&](int v) { trace.push_back("L2:" + std::to_string(v)); });
    auto c2 = channel.AddCallback([&](int v) { trace.push_back("C2:" + std::to_string(v)); });

    channel.Raise(4);

    EXPECT_EQ(trace, (Trace{"L2:4", "L1:4", "C2:4", "C1:4"}));
}

// Each case runs on its own variable, constructed with the initial value before anything
// subscribes, so the trace holds the effects of the single write alone.
TEST(SharedVariable, EveryWriteNotifiesButValueChangedOnlyOnChange) {
    struct Case {
        int initial;
        int written;
        bool changed;
    };
    // Two cases write the value already held (0 over 0, 3 over 3) and two write a different one.
    // The pair 3 to 3 shows that the comparison is with the current value and not with zero.
    for (const Case& c : {Case{0, 0, false}, Case{0, 3, true}, Case{3, 3, false}, Case{-1, 2, true}}) {
        IntVariable variable("fps", c.initial);
        Trace trace;
        auto w = variable.AddListener([&](const int& v) { trace.push_back("write:" + std::to_string(v)); });
        auto ch = variable.AddChangedListener(
            [&](const int& v) { trace.push_back("changed:" + std::to_string(v)); });

        variable.SetValue(c.written);

        // For 0 to 3 this grows to write:3, changed:3. For 3 to 3 it stays at write:3 alone, since
        // an equal write still counts as a write.
        Trace expected{"write:" + std::to_string(c.written)};
        if (c.changed) {
            expected.push_back("changed:" + std::to_string(c.written));
        }
        EXPECT_EQ(trace, expected) << c.initial << " -> " << c.written;
        EXPECT_EQ(variable.Value(), c.written);
    }
}

// The four subscriptions are made in an order that matches neither the expected trace nor its
// reverse. Running them backwards would put changedListener ahead of writeCallback, so the test
// fails if write and change handlers share one list.
TEST(SharedVariable, OrderIsWriteListenersCallbacksThenChangedListenersCallbacks) {
    ColorVariable variable("color1");
    Trace trace;
    auto a = variable.AddChangedCallback([&](const Color&) { trace.push_back("changedCallback"); });
    auto b = variable.AddCallback([&](const Color&) { trace.push_back("writeCallback"); });
    auto c = variable.AddChangedListener([&](const Color&) { trace.push_back("changedListener"); });
    auto d = variable.AddListener([&](const Color& v) {
        EXPECT_FLOAT_EQ(v.g, 0.5f) << "a listener sees the written value";
        trace.push_back("writeListener");
    });

    // The colour must differ from the one the variable starts with, otherwise the two changed
    // entries would not appear.
    variable.SetValue({0.1f, 0.5f, 0.2f, 1.0f});

    EXPECT_EQ(trace, (Trace{"writeListener", "writeCallback", "changedListener", "changedCallback"}));
}

TEST(EventChannel, ListenerAddedDuringDeliveryIsNotCalledInThatDelivery) {
    // The channel is declared before the connections, so at the end of the test the connections
    // are released while it still exists.
    VoidChannel channel;
    Trace trace;
    // Connections made inside the listener are stored out here. One local to the lambda would
    // unsubscribe as soon as the lambda returned, and the late listener would never be heard on
    // the second raise.
    std::vector<Connection> added;
    auto first = channel.AddListener([&] {
        trace.push_back("first");
        added.push_back(channel.AddListener([&] { trace.push_back("late"); }));
    });

    channel.Raise();
    EXPECT_EQ(trace, (Trace{"first"}));

    trace.clear();
    // The first listener runs again here and adds a second late listener, which is again left out
    // of the delivery in progress. That is why "late" appears once and not twice.
    channel.Raise();
    EXPECT_EQ(trace, (Trace{"late", "first"})) << "the late listener joins from the next raise on";
}

// The newer listener is delivered first, so it can release the older one before its turn comes. A
// delivery therefore has to check that each listener is still subscribed when it reaches it, and
// not rely on what was subscribed when the raise began.
TEST(EventChannel, ListenerRemovedBeforeItIsReachedIsNotCalled) {
    VoidChannel channel;
    Trace trace;
    Connection older = channel.AddListener([&] { trace.push_back("older"); });
    Connection newer = channel.AddListener([&] {
        trace.push_back("newer");
        older.Release();
    });

    channel.Raise();

    EXPECT_EQ(trace, (Trace{"newer"}));
    // The count is read after the raise has returned, so a listener removed during delivery must
    // no longer be counted by then.
    EXPECT_EQ(channel.ListenerCount(), 1u);
}

TEST(EventChannel, ListenerMayReleaseItselfWhileRunning) {
    VoidChannel channel;
    int calls = 0;
    // Declared empty and assigned afterwards, so that the lambda can refer to a variable that
    // already exists. By the time the channel is raised it holds the live subscription.
    Connection self;
    self = channel.AddListener([&] {
        ++calls;
        self.Release();
    });
    auto other = channel.AddListener([&] { ++calls; });

    channel.Raise();
    channel.Raise();

    // The first raise adds 2 and the second adds 1. The listener's own function must stay usable
    // until it returns, even though its subscription ends halfway through it.
    EXPECT_EQ(calls, 3) << "both on the first raise, only the other on the second";
}

TEST(EventChannel, RaiseFromInsideAListenerIsDeliveredNestedAtOnce) {
    IntChannel channel;
    Trace trace;
    auto older = channel.AddListener([&](int v) { trace.push_back("older:" + std::to_string(v)); });
    auto newer = channel.AddListener([&](int v) {
        trace.push_back("newer:" + std::to_string(v));
        // Only the value 1 raises again. Without this condition the nested raise of 2 would call
        // the listener again and recurse without end.
        if (v == 1) {
            channel.Raise(2);
        }
    });

    channel.Raise(1);

    // The raise of 2 runs to completion inside the newer listener's handling of 1, so the older
    // listener hears 2 before 1. Listeners must not assume that values reach them in the order
    // they were raised.
    EXPECT_EQ(trace, (Trace{"newer:1", "newer:2", "older:2", "older:1"}));
}

// A write made from inside a write listener completes, change notification included, before the
// outer write goes on to its own changed listeners.
TEST(SharedVariable, NestedWriteDoesNotChangeWhatTheOuterWriteReports) {
    IntVariable variable("starsType", 0);
    Trace trace;
    auto older =
        variable.AddChangedListener([&](const int& v) { trace.push_back("changed:" + std::to_string(v)); });
    auto newer = variable.AddListener([&](const int& v) {
        trace.push_back("write:" + std::to_string(v));
        if (v == 1) {
            variable.SetValue(2);
        }
    });

    variable.SetValue(1);

    // Traced: writing 1 gives write:1, the nested write gives write:2 and changed:2, then the
    // outer write resumes with changed:1. It reports the value it was called with and does not
    // read the variable again.
    EXPECT_EQ(trace, (Trace{"write:1", "write:2", "changed:2", "changed:1"}));
    // The last changed listener call said 1 while the variable holds 2. A listener that needs the
    // current value has to ask the variable and not rely on its argument.
    EXPECT_EQ(variable.Value(), 2);
}

TEST(Connection, ReleasingUnsubscribesAndOutlivingTheChannelIsHarmless) {
    // Declared outside the block that owns the channel, so that it is still there when the channel
    // has been destroyed.
    Connection survivor;
    int calls = 0;
    {
        auto channel = std::make_unique<FloatChannel>("clockTikTak");
        {
            Connection scoped = channel->AddListener([&](float) { ++calls; });
            channel->Raise(0.5f);
        }
        // No listener is left at this point, so the count has to stay at the 1 reached by the
        // raise inside the block.
        channel->Raise(0.5f);
        EXPECT_EQ(calls, 1) << "a connection that went out of scope unsubscribed";
        survivor = channel->AddCallback([&](float) { ++calls; });
        EXPECT_TRUE(survivor.Connected());
    }
    EXPECT_FALSE(survivor.Connected());
    survivor.Release(); // the channel is gone; this must not touch it
}

TEST(Connection, MovedConnectionKeepsTheSubscription) {
    VoidChannel channel;
    int calls = 0;
    Connection moved;
    {
        Connection original = channel.AddListener([&] { ++calls; });
        // The original goes out of scope right after this. If the move left it tied to the
        // subscription, its destructor would unsubscribe and the raise below would count 0.
        moved = std::move(original);
    }
    channel.Raise();
    EXPECT_EQ(calls, 1);
}

TEST(EventChannel, ChannelDestroyedByItsOwnListenerFinishesSafely) {
    auto channel = std::make_unique<VoidChannel>();
    int calls = 0;
    // Subscribed first, hence delivered last: its turn comes after the newer listener has already
    // destroyed the channel.
    auto older = channel->AddListener([&] { ++calls; });
    auto newer = channel->AddListener([&] {
        ++calls;
        channel.reset();
    });
    // The owning pointer is emptied in the middle of the raise, so the call goes through a plain
    // pointer that is not used again once the raise returns.
    VoidChannel* raw = channel.get();

    raw->Raise();

    // The newer listener counts 1 and destroys the channel, then the older one counts 2. What the
    // delivery still needs must therefore not depend on the channel object being alive.
    EXPECT_EQ(calls, 2) << "the delivery in progress still reaches the remaining listener";
    EXPECT_FALSE(older.Connected());
}

} // namespace
} // namespace stardrift
