// ColorsDemo: the UI tree of `stardrift colors`: the colour converter (nine sliders over sRGB,
// L*a*b* and LCh, three swatches with their out-of-gamut markers) and the gradient rows, side
// by side on one landscape canvas, in a scene of their own with the pointer router over it.
// Both panels are shown at once, with no tabs: a desktop window is wide enough, and nothing of
// either panel is hidden behind a switch. Draws nothing and knows no window: a host steps it,
// feeds its router and draws the RenderView it builds (a plain dark background, no stars, so the
// swatches are judged against a still, neutral ground).
#pragma once

#include "app/App.h"
#include "color/panels/Conversion.h"
#include "color/panels/Gradients.h"
#include "engine/Context.h"
#include "engine/ManualSensors.h"
#include "engine/PointerRouter.h"
#include "engine/RenderView.h"
#include "engine/Scene.h"
#include "engine/TouchInput.h"
#include "engine/Tweens.h"

#include <memory>
#include <string_view>
#include <vector>

namespace stardrift {

class ColorsDemo {
public:
    // The canvas, in overlay pixels: it is fitted whole into the screen at one scale.
    static constexpr UiVec2 kCanvas{1920.0f, 1080.0f};
    // Swatches in each gradient row.
    static constexpr std::size_t kSwatches = 11;

    // services' log, clock, random and prefs are required (CheckAppServices' line ends the
    // program otherwise) and must outlive this; the rest are not used.
    ColorsDemo(const AppServices& services, ScreenSize screen);
    ColorsDemo(const ColorsDemo&) = delete;
    ColorsDemo& operator=(const ColorsDemo&) = delete;
    ~ColorsDemo();

    void Step(float unscaledDeltaSeconds) { scene_.Step(unscaledDeltaSeconds); }
    // The frame for the renderer, rebuilt into storage this keeps.
    const RenderView& BuildRenderView(int width, int height);

    Context& Ctx() { return context_; }
    PointerRouter& Pointer() { return *pointer_; }
    SceneObject& Root() const { return *root_; }
    Conversion& Converter() const { return *converter_; }
    Gradients& Blends() const { return *gradients_; }
    // The element named name under the canvas (the converter's sliders are named as its fields:
    // "R" .. "H"), or null.
    SceneObject* Find(std::string_view name) const;

private:
    void BuildConverter(SceneObject& canvas);
    void BuildGradients(SceneObject& canvas);
    UiSlider& Slider(SceneObject& group, const char* name, int row, float min, float max, bool whole,
                     void (Conversion::*handler)(UiSlider*), UiText*& readout);

    TweenRunner tweens_;
    ManualSensors sensors_;
    TouchTracker touch_;
    Context context_;
    Scene scene_;
    Connection tweensFacility_;
    Connection touchFacility_;
    SceneObject* root_ = nullptr;
    Conversion* converter_ = nullptr;
    Gradients* gradients_ = nullptr;
    std::unique_ptr<PointerRouter> pointer_;
    std::vector<Connection> bindings_;
    RenderView view_;
};

} // namespace stardrift
