// UiPainter: turns the overlay's shapes (UiShapes.h) into a Dear ImGui draw list, which is where
// the overlay's look lives: the translucent rounded panel, pill buttons, slider tracks and
// handles, toggles, drop-down boxes and lists, dials, text, the host's toast and back button.
// UiFonts bakes DejaVu Sans into an ImGui font atlas for the overlay's scale. ImGui is only the 2D
// drawing library here: no ImGui window, widget or layout is used. No GL: OverlayRenderer uploads
// and submits the result.
// Invariant: painting the same shapes again allocates nothing once the draw list has grown.
#pragma once

#include "backends/gl/UiShapes.h"
#include "engine/Context.h"
#include "platform/Result.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstddef>
#include <memory>
#include <span>
#include <string>

namespace stardrift {

class UiFonts {
public:
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // Canvas units of the body and title sizes; text of other sizes is scaled from the nearer.
    static constexpr float kBodyUnits = 42.0f;
    static constexpr float kTitleUnits = 64.0f;
    // The smallest body size in pixels, whatever the scale, so small windows stay legible.
    static constexpr float kMinBodyPixels = 14.0f;
    // Dear ImGui's FreeType builder renders each glyph into a buffer of this many bytes (4 a pixel)
    // and writes past its end for a larger one.
    static constexpr std::size_t kGlyphBufferBytes = 256 * 1024;

    explicit UiFonts(std::string path = kDefaultPath);
    UiFonts(const UiFonts&) = delete;
    UiFonts& operator=(const UiFonts&) = delete;

    // Bakes the atlas for scale (screen pixels per canvas unit) when it was baked for another
    // one. True when it baked (a GPU copy of the atlas is then stale); a failure when the font
    // file is missing or cannot be read, naming the path and the package that ships it.
    // The fonts' pixel sizes are bounded so that every glyph fits kGlyphBufferBytes and the atlas
    // the texture limit; text asked larger is drawn from them scaled up.
    Result<bool> Prepare(float scale);
    // The widest and tallest texture the GL takes (GL_MAX_TEXTURE_SIZE); the atlas is baked to fit.
    void SetTextureLimit(int pixels) { textureLimit_ = pixels; }

    ImFontAtlas& Atlas() { return atlas_; }
    // The baked font nearest above pixels (the title font for large text, else the body font).
    ImFont* For(float pixels) const;
    float BakedScale() const { return scale_; }

private:
    Result<bool> Build(float bodyPixels, float titlePixels);

    std::string path_;
    ImFontAtlas atlas_;
    ImFont* body_ = nullptr;
    ImFont* title_ = nullptr;
    float scale_ = 0.0f;
    int textureLimit_ = 2048; // the least GLES 3.0 promises, until the renderer says
    int largestPixels_ = 0;   // the glyph buffer's bound for this font; 0 until measured
};

class UiPainter {
public:
    // fonts must stay alive and prepared while painting.
    explicit UiPainter(UiFonts& fonts);
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    // Refills the draw list with shapes for a screen of that size, in their order.
    void Paint(std::span<const UiShape> shapes, ScreenSize screen);
    // The texture solid shapes are drawn with: any texture that is white at the atlas's white
    // pixel's coordinates (a 1 x 1 white one sampled nearest is the cheapest on a software
    // rasteriser). Null, the default: the atlas itself.
    void SetSolidTexture(ImTextureID texture) { solid_ = texture; }
    ImDrawList& List() { return list_; }

private:
    void Image(const UiShape& s);
    void Button(const UiShape& s);
    void Text(const UiShape& s);
    void Slider(const UiShape& s);
    void Toggle(const UiShape& s);
    void Dropdown(const UiShape& s);
    void DropdownList(const UiShape& s);
    void ChosenRow(const ScreenRect& line, const ScreenRect& list, float radius);
    void Mesh(const UiShape& s);
    void Dial(const UiShape& s);
    void Chevron(ImVec2 centre, float size, ImU32 colour);
    void Notice(const UiShape& s);
    void BackButton(const UiShape& s);

    UiFonts& fonts_;
    ImTextureID solid_ = nullptr;
    ImDrawListSharedData shared_;
    ImDrawList list_;
};

} // namespace stardrift
