// DesktopUtility: see DesktopUtility.h.
#include "backends/sdl/DesktopUtility.h"

#include "backends/sdl/StoreWebLink.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

namespace stardrift {

DesktopUtility::DesktopUtility(Log& log, MonotonicClock& clock, HostNotice& notice, std::string reviewLink,
                               bool activity)
    : log_(log), clock_(clock), notice_(notice), reviewLink_(std::move(reviewLink)), activity_(activity) {}

// Logs the link as it was asked for, before Open turns it into a browser link, so the request is
// in the log even when opening fails.
void DesktopUtility::OpenUriIntent(std::string_view uri) {
    Line("open " + std::string(uri));
    Open(uri);
}

void DesktopUtility::Share(std::string_view subject, std::string_view text) {
    std::string oneLine(text); // the look's line follows on the same log line
    std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
    Line("share " + std::string(subject) + ": " + oneLine);
    // Built from the original text, so the clipboard keeps the line breaks that the log line gave
    // up: subject "A" and text "b\nc" are copied as three lines but logged as "share A: b c".
    const std::string both = std::string(subject) + "\n" + std::string(text);
    if (SDL_SetClipboardText(both.c_str()) != 0) {
        Line("cannot copy to the clipboard: " + std::string(SDL_GetError()));
        return;
    }
    // Reached only once the clipboard holds the text, so the notice never announces a copy that
    // failed.
    notice_.ShowShared(subject, clock_.NowSeconds());
}

void DesktopUtility::startReview() {
    Line("review");
    if (reviewLink_.empty()) {
        Line("this build has no store page to review it on");
        return;
    }
    Open(reviewLink_);
}

// Shared end of OpenUriIntent and startReview. A link that BrowserLink refuses, or that SDL cannot
// open, ends as a log line; the caller gets no result back.
void DesktopUtility::Open(std::string_view uri) {
    const Result<std::string> web = BrowserLink(uri);
    if (!web) {
        Line(web.Error());
        return;
    }
    if (SDL_OpenURL(web->c_str()) != 0) {
        Line("cannot open " + *web + ": " + std::string(SDL_GetError()));
    }
}

} // namespace stardrift
