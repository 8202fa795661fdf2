// ColorsDemo: see ColorsDemo.h. Layout in overlay pixels of a 1920 x 1080 canvas, y up, origin
// at its centre; the palette is the settings sheet's.
#include "app/overlay/ColorsDemo.h"

#include "app/overlay/SheetKit.h"
#include "color/ColorPlus.h"
#include "engine/UiElement.h"
#include "engine/UiWidgets.h"

#include <string>

namespace stardrift {

namespace {

using namespace sheet;

constexpr Color kGround{0.035f, 0.04f, 0.06f, 1.0f};
constexpr Color kMarker{1.0f, 0.72f, 0.20f, 1.0f};
constexpr Color kMarkerText{0.08f, 0.06f, 0.02f, 1.0f};
// Two panels centred at x -480 and 480 span -930 to -30 and 30 to 930, which leaves 60 between
// them and 30 to each edge of the canvas. At kPanelY they reach up to 450, just under the hint
// line, whose box starts at 465.
constexpr UiVec2 kPanelSize{900.0f, 960.0f};
constexpr float kPanelY = -30.0f;

// The converter's colour until a slider moves: a warm brown well inside the gamut.
constexpr Color kStartColor{0.6f, 0.4f, 0.2f, 1.0f};
// The gradients' ends: red to blue, where the four blends differ the most.
constexpr Color kFrom{1.0f, 0.0f, 0.0f, 1.0f};
constexpr Color kTo{0.0f, 0.0f, 1.0f, 1.0f};

// Makes only the background and the title. The caller adds the component that drives the panel and
// places the rest below the title.
SceneObject& Panel(SceneObject& canvas, const char* name, float x, std::string_view title) {
    SceneObject& panel = Element(canvas, name, kPanelSize, {x, kPanelY});
    panel.AddComponent<UiImage>().SetColor(kWindow);
    Text(Element(panel, (std::string(name) + ".title").c_str(), {820, 80}, {0, 420}), title, 48.0f,
         TextAnchor::MiddleLeft);
    return panel;
}

// A swatch with its marker as its first child: shown (by the converter) when the colour is out of
// the sRGB gamut and the swatch turns black.
UiImage& Swatch(SceneObject& group, const char* name) {
    SceneObject& o = Element(group, name, {180, 180}, {330, -20});
    UiImage& image = o.AddComponent<UiImage>();
    // 48 high and centred 66 below the middle, the marker covers -90 to -42: a band along the
    // bottom edge of the 180-high swatch.
    SceneObject& marker = Element(o, (std::string(name) + ".marker").c_str(), {180, 48}, {0, -66});
    marker.AddComponent<UiImage>().SetColor(kMarker);
    Text(marker, "out of gamut", 26.0f, TextAnchor::MiddleCenter, kMarkerText);
    marker.SetActive(false);
    return image;
}

} // namespace

// The class declares tweens_, sensors_ and touch_ ahead of context_, and context_ ahead of scene_,
// so each is constructed before what is built from it. Keep that order when adding members.
ColorsDemo::ColorsDemo(const AppServices& services, ScreenSize screen)
    : context_(ContextServices(services, tweens_, sensors_, touch_), screen), scene_(context_) {
    tweensFacility_ = tweens_.AttachTo(scene_);
    touchFacility_ = touch_.AttachTo(scene_);
    SceneObject& canvas = scene_.CreateObject("canvas");
    canvas.AddComponent<UiElement>(kCanvas, UiVec2{0.5f, 0.5f}, UiVec2{});
    root_ = &canvas;
    Text(Element(canvas, "hint", {1820, 60}, {0, 495}),
         "Drag any slider: the other two spaces follow. The gradients blend red to blue four ways.", 30.0f,
         TextAnchor::MiddleCenter, kDim);
    BuildConverter(canvas);
    BuildGradients(canvas);
    pointer_ = std::make_unique<PointerRouter>(canvas, context_.screen, touch_);
}

// Members go in reverse order of declaration: the slider bindings and the router first, then the
// two facility connections, and only then the scene and the context under it.
ColorsDemo::~ColorsDemo() = default;

// Builds one channel: a readout on the left and the slider beside it, at y 40, -30 or -100 for
// rows 0 to 2. The readout's pointer is written straight into the converter's field through the
// reference, while the slider is returned for the caller to store.
UiSlider& ColorsDemo::Slider(SceneObject& group, const char* name, int row, float min, float max, bool whole,
                             void (Conversion::*handler)(UiSlider*), UiText*& readout) {
    const float y = 40.0f - 70.0f * static_cast<float>(row);
    readout = &Text(Element(group, (std::string(name) + ".readout").c_str(), {160, 60}, {-345, y}), "", 34.0f,
                    TextAnchor::MiddleLeft);
    UiSlider& s = Element(group, name, {440, 50}, {-20, y}).AddComponent<UiSlider>();
    // The range is set before the handler is bound, so setting it cannot call into a converter
    // whose fields are still being filled.
    s.SetRange(min, max, whole);
    // The lambda copies converter_ as it is now, so BuildConverter must set it before the first
    // slider is made. The new value itself is ignored: the handler is given the slider.
    bindings_.push_back(s.OnValueChanged().Bind([c = converter_, &s, handler](float) { (c->*handler)(&s); }));
    return s;
}

void ColorsDemo::BuildConverter(SceneObject& canvas) {
    SceneObject& panel = Panel(canvas, "converterPanel", -480.0f, "Colour converter");
    Conversion& c = panel.AddComponent<Conversion>();
    converter_ = &c;
    struct Group {
        const char* name;
        const char* label;
        float y;
    };
    // The groups are 260 high and 290 apart, so 30 is left between them. The top one reaches 380,
    // where the title's box ends, and the lowest ends at -460, inside the panel's -480.
    const Group groups[] = {{"srgb", "sRGB", 250}, {"lab", "L*a*b*", -40}, {"lch", "LCh", -330}};
    SceneObject* g[3] = {};
    for (int i = 0; i < 3; ++i) {
        g[i] = &Element(panel, groups[i].name, {820, 260}, {0, groups[i].y});
        Text(Element(*g[i], (std::string(groups[i].name) + ".label").c_str(), {500, 50}, {-160, 110}),
             groups[i].label, 36.0f, TextAnchor::MiddleLeft, kDim);
    }
    // Names must differ within the canvas because Find looks elements up by them. B and L are
    // taken by the first two groups, hence B2 and L2.
    c.R = &Slider(*g[0], "R", 0, 0, 255, true, &Conversion::OnRChange, c.rText);
    c.G = &Slider(*g[0], "G", 1, 0, 255, true, &Conversion::OnGChange, c.gText);
    c.B = &Slider(*g[0], "B", 2, 0, 255, true, &Conversion::OnBChange, c.bText);
    c.L = &Slider(*g[1], "L", 0, 0, 100, false, &Conversion::OnLChange, c.lText);
    c.A = &Slider(*g[1], "A", 1, -128, 128, false, &Conversion::OnAChange, c.aText);
    c.B2 = &Slider(*g[1], "B2", 2, -128, 128, false, &Conversion::OnB2Change, c.b2Text);
    c.L2 = &Slider(*g[2], "L2", 0, 0, 100, false, &Conversion::OnL2Change, c.l2Text);
    c.C = &Slider(*g[2], "C", 1, 0, 150, false, &Conversion::OnCChange, c.cText);
    c.H = &Slider(*g[2], "H", 2, 0, 360, false, &Conversion::OnHChange, c.hText);
    c.rgbImage = &Swatch(*g[0], "rgbSwatch");
    c.labImage = &Swatch(*g[1], "labSwatch");
    c.lchImage = &Swatch(*g[2], "lchSwatch");

    // The three spaces start as one colour, the sliders where it lies: nothing reconciles them
    // before the first move.
    c.rgb = kStartColor;
    c.lab = ColorPlus::ToLab(kStartColor);
    c.lch = ColorPlus::ToLch(kStartColor);
    // Same order as sliders below, as the two arrays are paired by index. The sRGB channels are
    // scaled from 0..1 to the sliders' 0..255, so the start colour gives about 153, 102 and 51.
    const float values[] = {c.rgb.r * 255, c.rgb.g * 255, c.rgb.b * 255, c.lab.l, c.lab.a,
                            c.lab.b,       c.lch.l,       c.lch.c,       c.lch.h};
    UiSlider* sliders[] = {c.R, c.G, c.B, c.L, c.A, c.B2, c.L2, c.C, c.H};
    for (int i = 0; i < 9; ++i) {
        // The handlers are already bound, and a notifying set would run the first of them while
        // the other sliders are not yet in place.
        sliders[i]->SetValueWithoutNotify(values[i]);
    }
}

// Lays out the rows and gives Gradients its two ends and its four lists of images. No swatch is
// coloured here.
void ColorsDemo::BuildGradients(SceneObject& canvas) {
    SceneObject& panel = Panel(canvas, "gradientsPanel", 480.0f, "Gradients");
    Gradients& blends = panel.AddComponent<Gradients>();
    gradients_ = &blends;
    blends.from = kFrom;
    blends.to = kTo;
    struct Row {
        const char* name;
        const char* label;
        std::vector<UiImage*>* images;
    };
    // A label is plain text tied to its list only by this table, so a list moved to another row
    // must take its label along.
    const Row rows[] = {{"rgbRow", "Per channel (sRGB)", &blends.firstRow},
                        {"labRow", "Through L*a*b*", &blends.secondRow},
                        {"lchShortRow", "Through LCh, the shorter hue arc", &blends.thirdRow},
                        {"lchLongRow", "Through LCh, the longer hue arc", &blends.fourthRow}};
    // Swatches are 70 wide, so a step of 74 leaves 4 between them. Eleven of them reach 405 to
    // each side, just inside the row's 410.
    constexpr float kStep = 74.0f;
    for (int r = 0; r < 4; ++r) {
        const std::string name = rows[r].name;
        SceneObject& row =
            Element(panel, name.c_str(), {820, 190}, {0, 290.0f - 215.0f * static_cast<float>(r)});
        Text(Element(row, (name + ".label").c_str(), {820, 50}, {0, 70}), rows[r].label, 34.0f,
             TextAnchor::MiddleLeft, kDim);
        for (std::size_t i = 0; i < kSwatches; ++i) {
            // Centres the row on x 0: swatch 0 lies at (0 - 5) * 74 = -370, swatch 5 at 0 and
            // swatch 10 at 370.
            const float x = (static_cast<float>(i) - static_cast<float>(kSwatches - 1) / 2.0f) * kStep;
            const std::string swatch = name + "." + std::to_string(i);
            // Pushed from left to right, so an image's index in the list is its place in the row.
            rows[r].images->push_back(
                &Element(row, swatch.c_str(), {70, 110}, {x, -20}).AddComponent<UiImage>());
        }
    }
}

SceneObject* ColorsDemo::Find(std::string_view name) const {
    return root_->Find(name);
}

// The reference is to view_, which the next call overwrites. The view also points at the canvas
// and the router without owning them, so it must not be used after this object is gone.
const RenderView& ColorsDemo::BuildRenderView(int width, int height) {
    view_.width = width;
    view_.height = height;
    view_.renderScale = 1.0f;
    view_.time = context_.time.time;
    view_.background.base = kGround;
    view_.background.glowTop = Color{0.16f, 0.20f, 0.36f, 0.35f};
    view_.background.glowBottom = Color{0.0f, 0.0f, 0.0f, 0.0f};
    view_.stars = {};
    view_.ui = root_;
    view_.labels = nullptr;
    view_.pointer = pointer_.get();
    return view_;
}

} // namespace stardrift
