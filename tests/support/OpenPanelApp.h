// OpenPanelApp: the assembled app on fakes as the settings activity, with its settings panel
// clicked open, for tests that draw the panel as the hosts draw it. Owns the app, its fakes and
// the script executor that clicked; frames are stepped by the test.
#pragma once

#include "app/App.h"
#include "app/script/ScriptExecutor.h"
#include "app/starsets/Content.h"
#include "backends/fake/FakeDeviceUtility.h"
#include "backends/fake/FakeLog.h"
#include "backends/fake/FakeServices.h"

#include <memory>
#include <string>

namespace stardrift::testing {

class OpenPanelApp {
public:
    explicit OpenPanelApp(ScreenSize size) : size_(size) {
        utility_.activity = true; // the settings button is there to click
        app_ =
            std::make_unique<App>(AppServices{&log, &wall_, &random_, &prefs_, nullptr, nullptr, &utility_},
                                  size, LoadAppContent(log));
        executor_ = std::make_unique<ScriptExecutor>(*app_, host_, log);
        opened_ = executor_->Execute(TimedCommand{0.0, 1, ClickCommand{"openSettingsButton"}});
    }

    // The click ran; otherwise the log's last line says why.
    bool Opened() const { return opened_; }
    // Steps one 50 fps frame and builds its view at the app's size.
    const RenderView& Frame() {
        app_->Step(1.0f / 50.0f);
        return app_->BuildRenderView(size_.width, size_.height);
    }

    FakeLog log;

private:
    // Takes no host reports: the only command is a click.
    class NoHost final : public ScriptHost {
    public:
        void ReportScreenStatus(ScreenStatus) override {}
        void ReportFlag(HostFlag, bool) override {}
        void AdvanceClock(double) override {}
    };

    ScreenSize size_;
    FakeWallClock wall_{1'800'000'000LL * kTicksPerSecond};
    FakeRandom random_;
    FakePreferenceStore prefs_;
    FakeDeviceUtility utility_;
    NoHost host_;
    std::unique_ptr<App> app_;
    std::unique_ptr<ScriptExecutor> executor_;
    bool opened_ = false;
};

} // namespace stardrift::testing
