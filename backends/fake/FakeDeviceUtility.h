// FakeDeviceUtility: records every call in order, as "isActivity", "OpenUriIntent <uri>",
// "Share <subject>|<text>" and "startReview"; isActivity answers activity.
#pragma once

#include "platform/DeviceUtility.h"

#include <string>
#include <string_view>
#include <vector>

namespace stardrift {

class FakeDeviceUtility final : public DeviceUtility {
public:
    bool isActivity() override {
        calls.emplace_back("isActivity");
        return activity;
    }
    void OpenUriIntent(std::string_view uri) override {
        calls.push_back("OpenUriIntent " + std::string(uri));
        uris.emplace_back(uri);
    }
    void Share(std::string_view subject, std::string_view text) override {
        calls.push_back("Share " + std::string(subject) + "|" + std::string(text));
    }
    void startReview() override { calls.emplace_back("startReview"); }

    bool activity = false;
    std::vector<std::string> calls;
    std::vector<std::string> uris; // OpenUriIntent's arguments only
};

} // namespace stardrift
