// Coverage: see Coverage.h. The lists are short (tens of windows), so the visible area is found
// by compressing the edges inside the area and checking each cell; it runs on window events,
// not per frame.
#include "backends/x11/Coverage.h"

#include <algorithm>

namespace stardrift {

namespace {

ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.Right(), b.Right()), y1 = std::min(a.Bottom(), b.Bottom());
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

long long Area(const ScreenRect& r) {
    return r.Empty() ? 0 : static_cast<long long>(r.width) * r.height;
}

// Where in stacking the surface's window is; stacking.size() when it is not listed.
std::size_t PositionOf(WindowId window, std::span<const ClientState> stacking) {
    for (std::size_t i = 0; window != 0 && i < stacking.size(); ++i) {
        if (stacking[i].id == window) {
            return i;
        }
    }
    return stacking.size();
}

bool IsOurs(WindowId id, std::span<const SurfaceWindow> surfaces) {
    return std::any_of(surfaces.begin(), surfaces.end(),
                       [id](const SurfaceWindow& s) { return s.window == id; });
}

// The clients above the surface's window: after it, or all of them when it is unlisted.
std::span<const ClientState> Above(const SurfaceWindow& surface, std::span<const ClientState> stacking) {
    const std::size_t at = PositionOf(surface.window, stacking);
    return at == stacking.size() ? stacking : stacking.subspan(at + 1);
}

std::size_t SurfaceOf(const ScreenRect& r, std::span<const SurfaceWindow> surfaces) {
    std::size_t best = 0;
    long long bestArea = -1;
    for (std::size_t i = 0; i < surfaces.size(); ++i) {
        const long long a = Area(Intersect(r, surfaces[i].rect));
        if (a > bestArea) {
            best = i;
            bestArea = a;
        }
    }
    return best;
}

} // namespace

long long VisibleArea(const ScreenRect& area, std::span<const ScreenRect> rects) {
    if (area.Empty()) {
        return 0;
    }
    std::vector<int> xs = {area.x, area.Right()}, ys = {area.y, area.Bottom()};
    std::vector<ScreenRect> inside;
    for (const ScreenRect& r : rects) {
        const ScreenRect c = Intersect(r, area);
        if (!c.Empty()) {
            inside.push_back(c);
            xs.insert(xs.end(), {c.x, c.Right()});
            ys.insert(ys.end(), {c.y, c.Bottom()});
        }
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    // Each cell between consecutive edges lies wholly inside a rectangle or wholly outside all.
    long long visible = 0;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
            const ScreenRect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            const bool covered = std::any_of(inside.begin(), inside.end(),
                                             [&](const ScreenRect& r) { return r.Contains(cell); });
            if (!covered) {
                visible += Area(cell);
            }
        }
    }
    return visible;
}

bool CountsAsCovered(const ScreenRect& area, long long visible) {
    return area.Empty() || visible * 100 < Area(area) * kLeastVisiblePercent;
}

std::vector<bool> CoveredSurfaces(std::span<const SurfaceWindow> surfaces,
                                  std::span<const ClientState> stacking) {
    std::vector<bool> covered(surfaces.size(), false);
    std::vector<ScreenRect> over;
    for (std::size_t s = 0; s < surfaces.size(); ++s) {
        over.clear();
        for (const ClientState& c : Above(surfaces[s], stacking)) {
            if (!c.mapped || c.hidden || IsOurs(c.id, surfaces)) {
                continue;
            }
            if (c.shaded) {
                over.push_back(
                    {c.frame.x, c.frame.y, c.frame.width, std::min(c.titleHeight, c.frame.height)});
                continue;
            }
            over.push_back(c.frame);
            if (c.fullscreen && SurfaceOf(c.frame, surfaces) == s) {
                over.push_back(surfaces[s].rect);
            }
        }
        covered[s] = CountsAsCovered(surfaces[s].rect, VisibleArea(surfaces[s].rect, over));
    }
    return covered;
}

std::optional<DesktopNeighbour> FindDesktopNeighbour(std::span<const SurfaceWindow> surfaces,
                                                     std::span<const ClientState> stacking) {
    for (std::size_t i = 0; i < stacking.size(); ++i) {
        const ClientState& c = stacking[i];
        if (!c.desktop || !c.mapped || IsOurs(c.id, surfaces)) {
            continue;
        }
        const std::size_t s = SurfaceOf(c.frame, surfaces);
        if (surfaces.empty() || Area(Intersect(c.frame, surfaces[s].rect)) == 0) {
            continue;
        }
        const std::size_t ours = PositionOf(surfaces[s].window, stacking);
        return DesktopNeighbour{c.id, s, ours == stacking.size() || i > ours};
    }
    return std::nullopt;
}

} // namespace stardrift
