// UiPainter and UiFonts: see UiPainter.h. Sizes are proportions of the shape's rectangle, so the
// look scales with the canvas; colours are the phone sheet's palette below.
#include "backends/gl/UiPainter.h"

#include "backends/gl/GlyphBudget.h"

#include <imgui_freetype.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <span>
#include <string>

namespace stardrift {
namespace {

constexpr float kPi = 3.14159265358979f;

// Plain arithmetic that needs no ImGui context, so the palette below can call it during static
// initialisation. Each channel is saturated to 0..1 before it is packed into 8 bits.
ImU32 Rgba(float r, float g, float b, float a) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(r, g, b, a));
}

// alpha multiplies the colour's own alpha, and the clamp lets callers pass factors above 1: with
// 2.2, an alpha of 0.3 becomes 0.66 and one of 0.6 stops at 1.
ImU32 ToU32(const Color& c, float alpha = 1.0f) {
    return Rgba(c.r, c.g, c.b, std::clamp(c.a * alpha, 0.0f, 1.0f));
}

const ImU32 kAccent = Rgba(0.36f, 0.62f, 1.0f, 1.0f);
const ImU32 kTrack = Rgba(1.0f, 1.0f, 1.0f, 0.16f);
const ImU32 kKnob = Rgba(0.97f, 0.97f, 1.0f, 1.0f);
const ImU32 kShadow = Rgba(0.0f, 0.0f, 0.0f, 0.30f);
const ImU32 kBoxFill = Rgba(1.0f, 1.0f, 1.0f, 0.08f);
const ImU32 kBoxPressed = Rgba(1.0f, 1.0f, 1.0f, 0.18f);
const ImU32 kBoxEdge = Rgba(1.0f, 1.0f, 1.0f, 0.14f);
const ImU32 kValueText = Rgba(0.90f, 0.92f, 1.0f, 1.0f);
// Opaque: an open list hides what lies under it (other drop-downs' arrows would show through).
const ImU32 kListFill = Rgba(0.12f, 0.13f, 0.19f, 1.0f);
// The accent's hue at low alpha: ChosenRow lays it over the opaque list fill, which must be drawn
// first.
const ImU32 kListChosen = Rgba(0.36f, 0.62f, 1.0f, 0.30f);
// The host's chrome: a dark pill that reads over any wallpaper, light or dark.
const ImVec4 kChromeFill(0.07f, 0.08f, 0.12f, 0.90f);
// Kept as floats, like the fill above: BackButton picks one of the two and packs it, and Notice
// scales the unpressed fill's alpha by its fade before packing.
const ImVec4 kChromeFillPressed(0.20f, 0.22f, 0.30f, 0.95f);

ImVec2 Min(const ScreenRect& r) {
    return {r.x, r.y};
}
ImVec2 Max(const ScreenRect& r) {
    return {r.x + r.width, r.y + r.height};
}
ImVec2 Centre(const ScreenRect& r) {
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

// Rounded corners as a phone sheet has them: generous on panels, soft on small tiles.
float CornerRadius(const ScreenRect& r, float scale) {
    // The cap takes over once the shorter side passes about 267 canvas units. At scale 1, a 200 x
    // 100 tile gets 18 pixels, while a 600 x 400 panel would get 72 and is held to 48.
    return std::min(std::min(r.width, r.height) * 0.18f, 48.0f * scale);
}

} // namespace

// The builder and its flags must be in place before atlas_.Build() runs. Clearing the atlas in
// Build leaves them alone, so setting them once here serves each later bake.
UiFonts::UiFonts(std::string path) : path_(std::move(path)) {
    atlas_.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    atlas_.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
}

namespace {

// Latin-1, and the few symbols the overlay draws as text.
constexpr ImWchar kRanges[] = {0x0020, 0x00FF, 0x2013, 0x2014, 0x2022, 0x2022, 0x2699, 0x2699, 0};
// Each retry at a texture limit bakes this much smaller: about a third less atlas area.
constexpr float kShrinkToFit = 0.8f;

} // namespace

// Bakes in a loop: Build makes both fonts, the atlas size is compared with the texture limit, and
// a smaller bound is tried until it fits or the text would become too small. scale_ changes only
// on success.
Result<bool> UiFonts::Prepare(float scale) {
    // body_ is null before the first bake and after a failed one, so a repeated call with the same
    // scale then tries again instead of reporting that nothing changed.
    if (scale == scale_ && body_ != nullptr) {
        return false;
    }
    // The error_code overload reports an unreadable path as false instead of throwing. This check
    // comes before the atlas is touched, so fonts baked earlier survive this failure.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path_, ec)) {
        return Failure("overlay: no font at " + path_ +
                       "; expected DejaVu Sans there (Debian's fonts-dejavu-core)");
    }
    // The bound depends on the font file, the glyph ranges and the buffer size but not on the
    // scale, so one measurement serves all later bakes. A failed measurement leaves 0 and is
    // repeated on the next call.
    if (largestPixels_ == 0) {
        auto largest =
            LargestPixelHeight(path_, std::span(kRanges, std::size(kRanges) - 1), kGlyphBufferBytes, 4);
        if (!largest) {
            return Failure(largest.Error());
        }
        largestPixels_ = *largest;
    }
    // The floor takes over below a scale of one third: 0.5 gives 21 pixels, while 0.25 would give
    // 10.5 and is raised to 14.
    const float body = std::max(kBodyUnits * scale, kMinBodyPixels);
    // Past the builder's buffer a glyph corrupts the heap, and past the GL's limit the atlas is no
    // texture: larger text is drawn from the bounded font, scaled up.
    auto bounded = static_cast<float>(largestPixels_);
    for (;;) {
        // The title size is derived from the floored body size, so the 42 to 64 ratio holds at
        // small scales too: a 21 pixel body goes with a 32 pixel title. Only the bound can bring
        // the two closer together.
        if (auto built = Build(std::min(body, bounded), std::min(body * kTitleUnits / kBodyUnits, bounded));
            !built) {
            return built;
        }
        // The atlas dimensions are known only after a build, so fitting has to be by trial.
        if (atlas_.TexWidth <= textureLimit_ && atlas_.TexHeight <= textureLimit_) {
            break;
        }
        // Taking the smaller of the bound and the title size makes each retry really shrink the
        // atlas. With a body of 84, a title of 128 and a bound of 250, shrinking the bound alone
        // would give 200 and bake the same atlas again; this gives 102.4, then about 82. The bound
        // falls on each pass, so the loop ends.
        bounded = std::min(bounded, std::round(body * kTitleUnits / kBodyUnits)) * kShrinkToFit;
        if (bounded < kMinBodyPixels) {
            // The last build did succeed, so the pointers are set. Without clearing them, a later
            // call at the previously baked scale would return early and leave an atlas too large
            // for the texture in use.
            body_ = title_ = nullptr;
            return Failure("overlay: the font atlas does not fit a texture of " +
                           std::to_string(textureLimit_) + " pixels a side");
        }
    }
    scale_ = scale;
    return true;
}

// Leaves either both fonts set or both null. Prepare relies on that when it tests body_ alone.
Result<bool> UiFonts::Build(float bodyPixels, float titlePixels) {
    // Destroys the fonts of the previous bake, so pointers obtained from For() before this call
    // must not be used afterwards.
    atlas_.Clear();
    ImFontConfig config;
    config.OversampleH = 1;
    config.OversampleV = 1;
    // The atlas keeps the pointer to kRanges and reads it in Build(), so the table must outlive
    // this call; as a namespace constant it does.
    body_ = atlas_.AddFontFromFileTTF(path_.c_str(), std::round(bodyPixels), &config, kRanges);
    title_ = atlas_.AddFontFromFileTTF(path_.c_str(), std::round(titlePixels), &config, kRanges);
    if (body_ == nullptr || title_ == nullptr || !atlas_.Build()) {
        body_ = title_ = nullptr;
        return Failure("overlay: the font " + path_ + " could not be read; expected a TrueType font");
    }
    return true;
}

// Switches at the midpoint of the two baked sizes: with 42 and 64 pixels, text up to 53 uses the
// body font and larger text the title font. Both fonts must exist, so Prepare must have succeeded
// first.
ImFont* UiFonts::For(float pixels) const {
    return pixels > (body_->FontSize + title_->FontSize) * 0.5f ? title_ : body_;
}

// list_ keeps a pointer to shared_, so shared_ must be declared before list_ in the class: it is
// then constructed first and destroyed last.
UiPainter::UiPainter(UiFonts& fonts) : fonts_(fonts), list_(&shared_) {
    // The furthest, in pixels, that a circle's polygon may stray from the true curve; larger
    // circles get more segments to stay within it.
    shared_.SetCircleTessellationMaxError(0.3f);
    // Textured lines are left out of the flags on purpose of the solid texture: they would sample
    // line images baked into the atlas, which a plain white texture does not hold.
    shared_.InitialFlags = ImDrawListFlags_AntiAliasedLines | ImDrawListFlags_AntiAliasedFill;
}

// Refreshes the shared drawing state, resets the list and then dispatches shape by shape. Later
// shapes cover earlier ones, so the order of the span is the stacking order.
void UiPainter::Paint(std::span<const UiShape> shapes, ScreenSize screen) {
    ImFontAtlas& atlas = fonts_.Atlas();
    // Read again on each call because a new bake can move the white pixel and replaces the font
    // objects.
    shared_.TexUvWhitePixel = atlas.TexUvWhitePixel;
    shared_.Font = fonts_.For(0.0f);
    shared_.FontSize = shared_.Font->FontSize;
    shared_.ClipRectFullscreen =
        ImVec4(0.0f, 0.0f, static_cast<float>(screen.width), static_cast<float>(screen.height));
    // Empties the vertices, commands and stacks but keeps their capacity, and takes over
    // shared_.InitialFlags. The base clip and texture must therefore be pushed after it; they stay
    // on their stacks until the next reset.
    list_._ResetForNewFrame();
    list_.PushClipRectFullScreen();
    list_.PushTextureID(solid_ != nullptr ? solid_ : atlas.TexID);
    for (const UiShape& s : shapes) {
        switch (s.kind) {
        case UiShapeKind::Image:
            Image(s);
            break;
        case UiShapeKind::Button:
            Button(s);
            break;
        case UiShapeKind::Text:
            Text(s);
            break;
        case UiShapeKind::Slider:
            Slider(s);
            break;
        case UiShapeKind::Toggle:
            Toggle(s);
            break;
        case UiShapeKind::Dropdown:
            Dropdown(s);
            break;
        case UiShapeKind::DropdownList:
            DropdownList(s);
            break;
        case UiShapeKind::Mesh:
            Mesh(s);
            break;
        case UiShapeKind::PushClip:
            // The last argument replaces the current clip instead of intersecting with it, so the
            // shape's rectangle must already be limited by any clip around it. Each PushClip needs
            // a matching PopClip later in the span.
            list_.PushClipRect(Min(s.rect), Max(s.rect), false);
            break;
        case UiShapeKind::PopClip:
            list_.PopClipRect();
            break;
        case UiShapeKind::Notice:
            Notice(s);
            break;
        case UiShapeKind::BackButton:
            BackButton(s);
            break;
        }
    }
}

void UiPainter::Image(const UiShape& s) {
    if (s.color.a <= 0.0f || s.rect.width <= 0.0f || s.rect.height <= 0.0f) {
        return;
    }
    if (s.fill == UiFillMethod::Radial) {
        Dial(s);
        return;
    }
    const float radius = CornerRadius(s.rect, s.scale);
    if (s.value >= 1.0f) {
        list_.AddRectFilled(Min(s.rect), Max(s.rect), ToU32(s.color), radius);
        return;
    }
    // A partial fill draws the whole rounded shape through a narrower clip, so the left corners
    // keep their radius and the filled end is a straight cut: at 0.25, a 200 pixel bar shows its
    // first 50. The clip intersects with the current one, so the bar cannot escape a surrounding
    // PushClip.
    const ImVec2 end{s.rect.x + s.rect.width * s.value, s.rect.y + s.rect.height};
    list_.PushClipRect(Min(s.rect), end, true);
    list_.AddRectFilled(Min(s.rect), Max(s.rect), ToU32(s.color), radius);
    list_.PopClipRect();
}

// A progress ring: a faint full track, the filled share as a pie clockwise from twelve o'clock.
void UiPainter::Dial(const UiShape& s) {
    const ImVec2 c = Centre(s.rect);
    const float r = std::min(s.rect.width, s.rect.height) * 0.5f;
    list_.AddCircleFilled(c, r, ToU32(s.color, 0.18f));
    const float share = std::clamp(s.value, 0.0f, 1.0f);
    // Convex pieces of at most a quarter turn each, so the fill stays a convex polygon.
    const float start = -kPi * 0.5f;
    // Screen y grows downwards, so increasing angles run clockwise. A share of 0.6 ends at 126
    // degrees and is drawn in three pieces: -90 to 0, 0 to 90 and 90 to 126.
    const float end = start + 2.0f * kPi * share;
    for (float a = start; a < end; a += kPi * 0.5f) {
        // Starting at the centre makes each piece a wedge; PathFillConvex closes it and clears the
        // path for the next one.
        list_.PathLineTo(c);
        list_.PathArcTo(c, r, a, std::min(end, a + kPi * 0.5f));
        list_.PathFillConvex(ToU32(s.color));
    }
    // Drawn last: this hub covers the middle of the pie and turns it into a ring.
    list_.AddCircleFilled(c, r * 0.34f, Rgba(0.10f, 0.11f, 0.16f, 0.95f));
}

// The radius of half the shorter side gives full pill ends. Pressing raises only the alpha, for
// example from 0.2 to 0.44.
void UiPainter::Button(const UiShape& s) {
    if (s.color.a <= 0.0f) {
        return;
    }
    // Held down, the face lights up as a phone's buttons do.
    list_.AddRectFilled(Min(s.rect), Max(s.rect), ToU32(s.color, s.pressed ? 2.2f : 1.0f),
                        std::min(s.rect.width, s.rect.height) * 0.5f);
}

// The other painters also draw their labels here, by passing a copy of their shape with its own
// rectangle, size, anchor and colour.
void UiPainter::Text(const UiShape& s) {
    if (s.text == nullptr || s.text->empty() || s.color.a <= 0.0f) {
        return;
    }
    ImFont* font = fonts_.For(s.textSize);
    const float size = std::max(s.textSize, UiFonts::kMinBodyPixels);
    const char* begin = s.text->data();
    const char* end = begin + s.text->size();
    // Upper anchors wrap at the rectangle's width and start at its top; the others stay on one
    // line, centred vertically. A wrap width of 0 means no wrapping to ImGui.
    const bool upper = s.alignment == TextAnchor::UpperLeft || s.alignment == TextAnchor::UpperCenter ||
                       s.alignment == TextAnchor::UpperRight;
    const float wrap = upper ? s.rect.width : 0.0f;
    const ImVec2 extent = font->CalcTextSizeA(size, s.rect.width * 4.0f, wrap, begin, end);
    float x = s.rect.x;
    if (s.alignment == TextAnchor::UpperCenter || s.alignment == TextAnchor::MiddleCenter) {
        // A negative offset is fine: text 140 wide in a 100 wide rectangle starts 20 to its left
        // and overhangs evenly. The block moves as a whole, so wrapped lines share one left edge.
        x += (s.rect.width - extent.x) * 0.5f;
    } else if (s.alignment == TextAnchor::UpperRight || s.alignment == TextAnchor::MiddleRight) {
        x += s.rect.width - extent.x;
    }
    const float y = upper ? s.rect.y : s.rect.y + (s.rect.height - extent.y) * 0.5f;
    // Glyphs live only in the atlas, and ImGui expects the font's texture to be current when text
    // is added. The pop returns to the solid texture for the shapes that follow.
    list_.PushTextureID(fonts_.Atlas().TexID);
    // Whole-pixel origins keep glyphs drawn at their baked size aligned with the pixel grid, so
    // they stay sharp.
    list_.AddText(font, size, ImVec2(std::round(x), std::round(y)), ToU32(s.color), begin, end, wrap);
    list_.PopTextureID();
}

void UiPainter::Slider(const UiShape& s) {
    const ImVec2 c = Centre(s.rect);
    // The track is inset by the handle's radius so the handle stays inside the rectangle at both
    // ends. For 300 x 50 the radius is 18, the track runs from 18 to 282, and a value of 0.25 puts
    // the handle at 84.
    const float knob = s.rect.height * 0.36f;
    const float x0 = s.rect.x + knob;
    const float x1 = s.rect.x + s.rect.width - knob;
    const float half = std::max(s.rect.height * 0.08f, 1.5f);
    const float at = x0 + (x1 - x0) * std::clamp(s.value, 0.0f, 1.0f);
    list_.AddRectFilled({x0, c.y - half}, {x1, c.y + half}, kTrack, half);
    list_.AddRectFilled({x0, c.y - half}, {at, c.y + half}, kAccent, half);
    // Marks both ends as well as the stops between, so 4 steps give 5 dots. Sliders with one step
    // or fewer, or more than 20, get none.
    for (std::int32_t i = 0; s.steps > 1 && s.steps <= 20 && i <= s.steps; ++i) {
        const float x = x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(s.steps);
        list_.AddCircleFilled({x, c.y}, half * 0.55f, Rgba(1.0f, 1.0f, 1.0f, 0.45f));
    }
    // Shadow and handle come last so that they cover the dot and the end of the accent bar beneath
    // them.
    list_.AddCircleFilled({at, c.y + knob * 0.08f}, knob * 1.06f, kShadow);
    list_.AddCircleFilled({at, c.y}, knob, kKnob);
}

void UiPainter::Toggle(const UiShape& s) {
    const float h = s.rect.height * 0.76f;
    const float w = std::min(s.rect.width, h * 1.8f);
    const ImVec2 c = Centre(s.rect);
    const ImVec2 a{c.x + s.rect.width * 0.5f - w, c.y - h * 0.5f}; // right-aligned in its element
    const ImVec2 b{a.x + w, a.y + h};
    // Values between 0 and 1 are drawn as they are, with colour and knob position following the
    // same fraction, so a moving toggle needs no separate state.
    const float t = std::clamp(s.value, 0.0f, 1.0f);
    const ImVec4 off(1.0f, 1.0f, 1.0f, 0.20f);
    const ImVec4 on = ImGui::ColorConvertU32ToFloat4(kAccent);
    const ImVec4 mix(off.x + (on.x - off.x) * t, off.y + (on.y - off.y) * t, off.z + (on.z - off.z) * t,
                     off.w + (on.w - off.w) * t);
    list_.AddRectFilled(a, b, ImGui::ColorConvertFloat4ToU32(mix), h * 0.5f);
    // The knob is inset from the pill's edge, and even 8 percent larger when pressed it stays
    // inside: a 38 pixel high pill gives a radius of about 16, or 17.2 pressed, against a half
    // height of 19.
    const float r = (h * 0.5f - std::max(h * 0.08f, 1.5f)) * (s.pressed ? 1.08f : 1.0f);
    const float x = a.x + h * 0.5f + (w - h) * t;
    list_.AddCircleFilled({x, c.y + r * 0.06f}, r * 1.04f, kShadow);
    list_.AddCircleFilled({x, c.y}, r, kKnob);
}

// Points down, since screen y grows downwards; both strokes meet at the lower tip. The mark is
// size wide and a little over half as high.
void UiPainter::Chevron(ImVec2 centre, float size, ImU32 colour) {
    const float w = size * 0.5f;
    const float h = size * 0.28f;
    list_.AddLine({centre.x - w, centre.y - h}, {centre.x, centre.y + h}, colour, size * 0.16f);
    list_.AddLine({centre.x, centre.y + h}, {centre.x + w, centre.y - h}, colour, size * 0.16f);
}

void UiPainter::Dropdown(const UiShape& s) {
    const float radius = s.rect.height * 0.24f;
    list_.AddRectFilled(Min(s.rect), Max(s.rect), s.pressed ? kBoxPressed : kBoxFill, radius);
    list_.AddRect(Min(s.rect), Max(s.rect), kBoxEdge, radius, 0, std::max(1.0f, s.scale * 2.0f));
    const float pad = s.rect.height * 0.35f;
    const float arrow = s.rect.height * 0.30f;
    Chevron({s.rect.x + s.rect.width - pad - arrow * 0.5f, s.rect.y + s.rect.height * 0.5f}, arrow,
            kValueText);
    if (s.text != nullptr) {
        UiShape label = s;
        // Starts one pad in and ends exactly where the arrow's box begins: the width gives up both
        // pads and the arrow.
        label.rect = {s.rect.x + pad, s.rect.y, s.rect.width - pad * 2.0f - arrow, s.rect.height};
        label.textSize = UiFonts::kBodyUnits * 0.95f * s.scale;
        label.alignment = TextAnchor::MiddleLeft;
        label.color = {0.90f, 0.92f, 1.0f, 1.0f};
        Text(label);
    }
}

void UiPainter::DropdownList(const UiShape& s) {
    if (s.dropdown == nullptr) {
        return;
    }
    const float radius = std::min(s.rect.width, s.rect.height) * 0.06f;
    list_.AddRectFilled({s.rect.x, s.rect.y + s.scale * 8.0f},
                        {Max(s.rect).x, Max(s.rect).y + s.scale * 12.0f}, kShadow, radius);
    list_.AddRectFilled(Min(s.rect), Max(s.rect), kListFill, radius);
    list_.AddRect(Min(s.rect), Max(s.rect), kBoxEdge, radius, 0, std::max(1.0f, s.scale * 2.0f));
    // Cuts rows that straddle the list's edges, and intersects so that a surrounding clip still
    // holds.
    list_.PushClipRect(Min(s.rect), Max(s.rect), true);
    const auto& options = s.dropdown->options;
    const float row = s.optionHeight;
    for (std::size_t i = 0; i < options.size(); ++i) {
        const float y = s.rect.y + static_cast<float>(i) * row - s.scroll;
        // Rows outside the list are not drawn, which keeps long lists cheap. With 40 pixel rows
        // and a scroll of 100, rows 0 and 1 end above the top and are skipped, while row 2 spans
        // -20 to 20 and is left to the clip.
        if (y + row < s.rect.y) {
            continue;
        }
        if (y > s.rect.y + s.rect.height) {
            break;
        }
        const ScreenRect line{s.rect.x, y, s.rect.width, row};
        // The band goes down before the option's text so the text stays on top of it.
        if (static_cast<std::int32_t>(i) == s.dropdown->Value()) {
            ChosenRow(line, s.rect, radius);
        }
        UiShape text = s;
        text.rect = {line.x + row * 0.35f, line.y, line.width - row * 0.7f, row};
        text.text = &options[i];
        text.textSize = UiFonts::kBodyUnits * 0.95f * s.scale;
        text.alignment = TextAnchor::MiddleLeft;
        text.color = {0.92f, 0.94f, 1.0f, 1.0f};
        Text(text);
    }
    list_.PopClipRect();
}

// The chosen option's band, rounded where it meets the list's rounded corners so that it stays
// inside the list's outline: the corners of the first and last rows, and of any row the list's
// edge cuts while it scrolls.
void UiPainter::ChosenRow(const ScreenRect& line, const ScreenRect& list, float radius) {
    // Working with the visible part of the row is what lets a half-scrolled row round its corners
    // at the list's edge instead of at its own hidden one.
    const float top = std::max(line.y, list.y);
    const float bottom = std::min(line.y + line.height, list.y + list.height);
    if (bottom <= top) {
        return;
    }
    ImDrawFlags corners = 0;
    if (top - list.y < radius) {
        corners |= ImDrawFlags_RoundCornersTop;
    }
    if (list.y + list.height - bottom < radius) {
        corners |= ImDrawFlags_RoundCornersBottom;
    }
    // Handled apart because ImGui treats corner flags of 0 with a nonzero radius as all corners
    // rounded, which would round a band in the middle of the list.
    if (corners == 0) {
        list_.AddRectFilled({line.x, top}, {line.x + line.width, bottom}, kListChosen);
        return;
    }
    list_.AddRectFilled({line.x, top}, {line.x + line.width, bottom}, kListChosen,
                        std::min(radius, (bottom - top) * 0.5f), corners);
}

// The toast: the line in a dark pill fitted to it, centred in the band, with an accent tick;
// the whole fades with the shape's alpha. A line too long for the frame is drawn smaller.
void UiPainter::Notice(const UiShape& s) {
    const float alpha = std::clamp(s.color.a, 0.0f, 1.0f);
    if (s.text == nullptr || s.text->empty() || alpha <= 0.0f) {
        return;
    }
    float size = std::max(s.textSize, UiFonts::kMinBodyPixels);
    ImFont* font = fonts_.For(size);
    const char* begin = s.text->data();
    const char* end = begin + s.text->size();
    float textWidth = font->CalcTextSizeA(size, 1e9f, 0.0f, begin, end).x;
    const float height = std::min(s.rect.height, size * 2.4f);
    const float pad = height * 0.5f;
    const float tick = size * 0.9f;
    // Space left for the words when the pill takes at most 92 percent of the band. For a band 1000
    // wide and a size of 40 with a pill height of 96, that is 920 - 96 - 54 = 770.
    const float room = s.rect.width * 0.92f - pad * 2.0f - tick * 1.5f;
    if (textWidth > room && room > 0.0f) {
        // Text width grows in proportion to size, so one scaling fits: 1100 wide at size 40
        // becomes 770 at size 28. Height, pad and tick were computed before this and keep their
        // size, so the pill does not get thinner.
        size *= room / textWidth;
        textWidth = room;
    }
    const float width = textWidth + tick * 1.5f + pad * 2.0f;
    const ImVec2 c = Centre(s.rect);
    const ImVec2 a{std::round(c.x - width * 0.5f), std::round(c.y - height * 0.5f)};
    const ImVec2 b{a.x + std::round(width), a.y + std::round(height)};
    const float radius = height * 0.5f;
    list_.AddRectFilled({a.x, a.y + height * 0.08f}, {b.x, b.y + height * 0.12f},
                        Rgba(0.0f, 0.0f, 0.0f, 0.28f * alpha), radius);
    list_.AddRectFilled(a, b, Rgba(kChromeFill.x, kChromeFill.y, kChromeFill.z, kChromeFill.w * alpha),
                        radius);
    list_.AddRect(a, b, Rgba(1.0f, 1.0f, 1.0f, 0.12f * alpha), radius, 0, std::max(1.0f, s.scale * 2.0f));
    // The tick: a short stroke and a long one, in the accent colour.
    const ImVec4 accent = ImGui::ColorConvertU32ToFloat4(kAccent);
    // Each part of the toast carries the shape's alpha in its own colour, so they all fade
    // together.
    const ImU32 tickColour = Rgba(accent.x, accent.y, accent.z, alpha);
    const float tx = a.x + pad;
    const float ty = c.y;
    const float stroke = std::max(2.0f, tick * 0.16f);
    list_.AddLine({tx, ty}, {tx + tick * 0.35f, ty + tick * 0.32f}, tickColour, stroke);
    list_.AddLine({tx + tick * 0.35f, ty + tick * 0.32f}, {tx + tick, ty - tick * 0.38f}, tickColour, stroke);
    UiShape line = s;
    line.rect = {tx + tick * 1.5f, a.y, textWidth, height};
    line.textSize = size;
    line.alignment = TextAnchor::MiddleLeft;
    line.color = {0.96f, 0.97f, 1.0f, alpha};
    Text(line);
}

// The preview's way back: a dark pill at the top left with a left arrow and its label; held
// down, it lights up as the overlay's buttons do.
void UiPainter::BackButton(const UiShape& s) {
    const ImVec4 fill = s.pressed ? kChromeFillPressed : kChromeFill;
    const float radius = s.rect.height * 0.5f;
    list_.AddRectFilled({s.rect.x, s.rect.y + s.rect.height * 0.06f},
                        {Max(s.rect).x, Max(s.rect).y + s.rect.height * 0.10f}, kShadow, radius);
    list_.AddRectFilled(Min(s.rect), Max(s.rect), Rgba(fill.x, fill.y, fill.z, fill.w), radius);
    list_.AddRect(Min(s.rect), Max(s.rect), Rgba(1.0f, 1.0f, 1.0f, 0.14f), radius, 0,
                  std::max(1.0f, s.scale * 2.0f));
    const float h = s.rect.height;
    const float cy = s.rect.y + h * 0.5f;
    // Shaft and both head strokes end at this point, and the label is placed from it: for a height
    // of 50 the tip is 18 in, the shaft ends at 38 and the label starts at 47.
    const float x0 = s.rect.x + h * 0.36f; // the arrow's point
    const float arm = h * 0.20f;
    const float stroke = std::max(2.0f, h * 0.07f);
    const ImU32 ink = kValueText;
    list_.AddLine({x0 + arm * 2.0f, cy}, {x0, cy}, ink, stroke);
    list_.AddLine({x0 + arm, cy - arm}, {x0, cy}, ink, stroke);
    list_.AddLine({x0 + arm, cy + arm}, {x0, cy}, ink, stroke);
    // A round dot fills the notch that the three square-ended strokes leave at the tip.
    list_.AddCircleFilled({x0, cy}, stroke * 0.5f, ink);
    UiShape label = s;
    label.rect = {x0 + arm * 2.0f + h * 0.18f, s.rect.y, s.rect.width - (x0 - s.rect.x) - arm * 2.0f, h};
    label.textSize = h * 0.36f;
    label.alignment = TextAnchor::MiddleLeft;
    label.color = {0.94f, 0.95f, 1.0f, 1.0f};
    Text(label);
}

// The graphic's own vertex colours; local units (y up, origin at the pivot) to screen pixels.
void UiPainter::Mesh(const UiShape& s) {
    // Indices are written as ImDrawIdx, 16 bits wide by default, so a mesh with more than 0xFFFF
    // vertices is skipped whole.
    if (s.mesh == nullptr || s.mesh->TriangleCount() == 0 || s.mesh->VertexCount() > 0xFFFF) {
        return;
    }
    const auto& vertices = s.mesh->Vertices();
    const auto& triangles = s.mesh->Triangles();
    // The PrimWrite calls below store through raw pointers without checking, so the loops must
    // write exactly the counts reserved here: three indices a triangle and one entry a vertex.
    list_.PrimReserve(static_cast<int>(triangles.size() * 3), static_cast<int>(vertices.size()));
    // Must be read before the first PrimWriteVtx, which advances the counter.
    const ImDrawIdx base = static_cast<ImDrawIdx>(list_._VtxCurrentIdx);
    const ImVec2 uv = shared_.TexUvWhitePixel;
    for (const UiVertex& v : vertices) {
        const Color32 c = v.color;
        // The minus sign turns y up into y down: with the pivot at (100, 200) and a scale of 2,
        // the local point (10, 5) lands at (120, 190).
        list_.PrimWriteVtx({s.meshX + v.position.x * s.scale, s.meshY - v.position.y * s.scale}, uv,
                           IM_COL32(c.r, c.g, c.b, c.a));
    }
    for (const UiTriangle& t : triangles) {
        // Triangles count from the mesh's own first vertex, so each index is shifted past what the
        // list already holds: with a base of 40, corners 0, 1, 2 become 40, 41, 42.
        list_.PrimWriteIdx(static_cast<ImDrawIdx>(base + t.a));
        list_.PrimWriteIdx(static_cast<ImDrawIdx>(base + t.b));
        list_.PrimWriteIdx(static_cast<ImDrawIdx>(base + t.c));
    }
}

} // namespace stardrift
