// SessionStates: see SessionStates.h. Assembles the links, the poll set and the watchers.
#include "backends/dbus/SessionStates.h"

#include "backends/dbus/AppearanceWatch.h"
#include "backends/dbus/BusLink.h"
#include "backends/dbus/BusPoll.h"
#include "backends/dbus/LoginWatch.h"
#include "backends/dbus/PowerWatch.h"
#include "backends/dbus/ScreenSaverWatch.h"
#include "backends/dbus/StateBoard.h"

#include <poll.h>
#include <time.h>

#include <array>
#include <optional>
#include <string>

namespace stardrift {

using dbus::BusKind;
using dbus::BusLink;

namespace {

// Owns up to two bus links, the poll set over them and the watchers that write to one shared
// board. Start builds them in the order poll set, links, watchers and waits a bounded time for the
// first answers; afterwards the host waits on Fd and calls Process. A round processes both links,
// drops one that has failed together with its watchers and the board values they fed, and re-arms
// the poll set. The buses fail independently of each other, and a lost one is not reopened.
constexpr const char* kSystemFollows = "lock, sleep and the battery are";
constexpr const char* kSessionFollows = "the screen saver and dark mode are";

// Monotonic, so a change of the wall clock neither stretches nor cuts the wait at start.
double MonotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

} // namespace

struct SessionStates::Impl {
    Impl(Log& l, ChangeHandler onChange) : log(l), board(std::move(onChange)) {}

    void Start();
    void OpenBus(BusKind kind);
    void WaitForStart();
    void ProcessAll();
    void Lose(BusKind kind, const std::string& why);
    void Refresh();
    bool Busy() const;

    Log& log;
    dbus::StateBoard board;
    std::optional<dbus::BusPoll> poll;
    // Links before watchers, so the watchers (whose handlers the links hold) go first.
    std::unique_ptr<BusLink> system;
    std::unique_ptr<BusLink> session;
    std::unique_ptr<dbus::LoginWatch> login;
    std::unique_ptr<dbus::PowerWatch> power;
    std::unique_ptr<dbus::ScreenSaverWatch> screenSaver;
    std::unique_ptr<dbus::AppearanceWatch> appearance;
};

void SessionStates::Impl::Start() {
    Result<dbus::BusPoll> created = dbus::BusPoll::Create();
    // Without a poll set no bus is opened; Fd then gives -1 and Process does nothing.
    if (!created) {
        HostLine(log, created.Error() + ": the session's states are not followed");
        return;
    }
    poll.emplace(std::move(*created));
    // poll has to be filled by now, since OpenBus adds the link to it.
    OpenBus(BusKind::System);
    OpenBus(BusKind::Session);
    if (system) {
        login = std::make_unique<dbus::LoginWatch>(*system, board, log);
        power = std::make_unique<dbus::PowerWatch>(*system, board, log);
    }
    if (session) {
        screenSaver = std::make_unique<dbus::ScreenSaverWatch>(*session, board, log);
        appearance = std::make_unique<dbus::AppearanceWatch>(*session, board, log);
    }
    // Handlers run only inside Process, so the watchers built above have learnt nothing until this
    // runs it.
    WaitForStart();
}

void SessionStates::Impl::OpenBus(BusKind kind) {
    const char* follows = kind == BusKind::System ? kSystemFollows : kSessionFollows;
    Result<std::unique_ptr<BusLink>> opened = BusLink::Open(kind);
    if (!opened) {
        HostLine(log, opened.Error() + ": " + follows + " not followed");
        return;
    }
    // The link is stored only once it is watched. On failure opened destroys it on return, and
    // Start builds no watchers for that bus.
    if (const Status added = poll->Add(**opened); !added) {
        HostLine(log, added.Error() + ": " + follows + " not followed");
        return;
    }
    (kind == BusKind::System ? system : session) = std::move(*opened);
}

void SessionStates::Impl::WaitForStart() {
    const double deadline = MonotonicSeconds() + kStartWaitSeconds;
    // A round before the first wait brings the event masks and the timer up to date with what the
    // watchers have just asked.
    ProcessAll();
    for (double now = MonotonicSeconds(); Busy() && now < deadline; now = MonotonicSeconds()) {
        // The timeout's conversion to int truncates, so 1 ms is added: with 0.0004 s left, 0.4
        // becomes 0 and then 1, where a timeout of 0 would spin. A wait that ends early just leads
        // to another round.
        pollfd fd{poll->Fd(), POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>((deadline - now) * 1000.0) + 1);
        ProcessAll();
    }
}

bool SessionStates::Impl::Busy() const {
    return (system && system->Busy()) || (session && session->Busy());
}

void SessionStates::Impl::ProcessAll() {
    if (!poll) {
        return;
    }
    // An expired timer keeps the fd readable until its count is read. Refresh arms it anew at the
    // end of the round, after processing has changed the deadlines.
    poll->ClearTimer();
    if (system) {
        if (const Status s = system->Process(); !s) {
            Lose(BusKind::System, s.Error());
        }
    }
    if (session) {
        if (const Status s = session->Process(); !s) {
            Lose(BusKind::Session, s.Error());
        }
    }
    Refresh();
}

void SessionStates::Impl::Lose(BusKind kind, const std::string& why) {
    std::unique_ptr<BusLink>& link = kind == BusKind::System ? system : session;
    HostLine(log, why + ": " + (kind == BusKind::System ? kSystemFollows : kSessionFollows) +
                      " no longer followed");
    // The order matters: the fd leaves the epoll set while the link still exists, and the watchers
    // go before the link they refer to.
    poll->Remove(*link);
    if (kind == BusKind::System) {
        login.reset();
        power.reset();
        board.Forget({&SessionState::locked, &SessionState::active, &SessionState::aboutToSleep,
                      &SessionState::onBattery});
    } else {
        screenSaver.reset();
        appearance.reset();
        board.Forget({&SessionState::screenSaver, &SessionState::dark});
    }
    // From here on the empty pointer marks the bus as lost for ProcessAll, Busy, Refresh and Fd.
    link.reset();
}

// Packs the live links to the front, because BusPoll::Refresh dereferences each pointer in the
// span. With only the session bus left it sits in links[0] and count is 1; with none left the call
// just disarms the timer.
void SessionStates::Impl::Refresh() {
    std::array<BusLink*, 2> links{};
    std::size_t count = 0;
    for (BusLink* link : {system.get(), session.get()}) {
        if (link != nullptr) {
            links[count++] = link;
        }
    }
    poll->Refresh(std::span<BusLink* const>(links.data(), count));
}

SessionStates::SessionStates(Log& log, ChangeHandler onChange)
    : impl_(std::make_unique<Impl>(log, std::move(onChange))) {
    impl_->Start();
}

// Defined here, where Impl is a complete type, as the unique_ptr needs in order to delete it.
SessionStates::~SessionStates() = default;

int SessionStates::Fd() const {
    // Turns to -1 after a Process that loses the last bus, although the epoll fd itself stays open
    // until destruction; a host has to ask again instead of keeping the first answer.
    return impl_->poll && (impl_->system || impl_->session) ? impl_->poll->Fd() : -1;
}

void SessionStates::Process() {
    impl_->ProcessAll();
}

const SessionState& SessionStates::Current() const {
    return impl_->board.Current();
}

} // namespace stardrift
