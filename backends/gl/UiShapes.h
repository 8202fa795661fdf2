// UiShapes: the walk of the UI tree that says what the overlay draws this frame, as a flat list of
// shapes on the screen (rectangles from UiLayout, clip pushes and pops for masks, text, meshes).
// It decides what and where, never how it looks: UiPainter turns the shapes into a draw list.
// No GL and no ImGui here, so tests read the shapes directly.
// Invariant: after the first frames with a given tree, Walk allocates nothing (the shape list and
// the toggles' motion keep their storage).
#pragma once

#include "engine/Context.h"
#include "engine/HostChrome.h"
#include "engine/PointerRouter.h"
#include "engine/UiLayout.h"
#include "engine/UiMesh.h"
#include "engine/UiOverlay.h"
#include "engine/UiWidgets.h"
#include "platform/Color.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace stardrift {

class SceneObject;

enum class UiShapeKind {
    Image,        // a UiImage: tint, fill amount and method
    Button,       // a UiImage on a UiButton: the button's face
    Text,         // a UiText, or an overlay label
    Slider,       // track and handle; value is the handle's place from 0 to 1
    Toggle,       // track and knob; value is the knob's place from 0 (off) to 1 (on)
    Dropdown,     // the closed box with the chosen option
    DropdownList, // the open list below its box, drawn above everything but the labels
    Mesh,         // a graphic's own triangles (GradientGraphic, CircleGraphic)
    PushClip,     // a mask: what follows, to the matching PopClip, is clipped to rect
    PopClip,
    Notice,     // the host's toast: its line centred in rect (the band near the bottom), faded by color.a
    BackButton, // the preview's back button: an arrow and "Back" in rect
};

struct UiShape {
    UiShapeKind kind = UiShapeKind::Image;
    const SceneObject* object = nullptr; // the element it came from; null for overlay labels
    ScreenRect rect;                     // for PushClip: already cut by the enclosing clip
    Color color{1.0f, 1.0f, 1.0f, 1.0f}; // tint, or the text's colour
    float value = 1.0f;                  // fill amount, slider or knob place
    UiFillMethod fill = UiFillMethod::Horizontal;
    std::int32_t steps = 0;            // a whole-number slider's steps (max - min); else 0
    const std::string* text = nullptr; // Text, Dropdown (the chosen option; null when none)
    float textSize = 0.0f;             // pixels
    TextAnchor alignment = TextAnchor::MiddleLeft;
    bool pressed = false;                 // Button, Toggle, Dropdown: a pointer holds it and is over it
    const UiDropdown* dropdown = nullptr; // Dropdown, DropdownList
    float optionHeight = 0.0f;            // DropdownList: pixels per option
    float scroll = 0.0f;                  // DropdownList: pixels the options are moved up by
    const UiMesh* mesh = nullptr;         // Mesh: local units, y up, origin at the pivot
    float meshX = 0.0f, meshY = 0.0f;     // Mesh: the pivot on the screen
    float scale = 1.0f;                   // screen pixels per canvas unit
};

class UiShapes {
public:
    // Seconds a toggle's knob takes from one side to the other after an "On" or "Off" trigger.
    static constexpr double kToggleSeconds = 0.18;

    // Rebuilds the list for one frame: the active subtree of root in order (an element's own
    // shapes, then its children, first child first), then the open list where the router lays it
    // out, then labels' labels on top. Inactive objects and their subtrees give nothing. time
    // moves the toggles' knobs; pointer (may be null) tells which widget is pressed and which
    // list is open. Graphics whose mesh is out of date are rebuilt here. labels may be null.
    // chrome (may be null) comes last, over everything: the toast, then the back button.
    void Walk(SceneObject& root, const OverlayLayer* labels, ScreenSize screen, double time,
              const PointerRouter* pointer = nullptr, const HostChrome* chrome = nullptr);
    // A frame without the overlay (the preview): only chrome's shapes, all after LabelsBegin (0);
    // root gives the scale alone.
    void WalkChrome(const SceneObject& root, ScreenSize screen, const HostChrome& chrome);

    const std::vector<UiShape>& Shapes() const { return shapes_; }
    // Where the labels start in Shapes(): what comes before is the tree and the open list,
    // which change seldom; the labels (the frame time) change every frame.
    std::size_t LabelsBegin() const { return labelsBegin_; }

private:
    struct Knob {
        const UiToggle* toggle = nullptr;
        float place = 0.0f;
    };

    void Visit(SceneObject& object, const ScreenRect& clip);
    void Emit(SceneObject& object, const ScreenRect& rect);
    void EmitDropdownList(const DropdownListView& open);
    void EmitChrome(const HostChrome& chrome);
    float KnobPlace(const SceneObject& object, const UiToggle& toggle);
    UiShape& Add(UiShapeKind kind, const SceneObject* object, const ScreenRect& rect);

    std::vector<UiShape> shapes_;
    std::size_t labelsBegin_ = 0;
    std::vector<Knob> knobs_;
    const PointerRouter* pointer_ = nullptr;
    ScreenSize screen_;
    float scale_ = 1.0f;
    float step_ = 0.0f; // seconds since the last walk, for the knobs
    double lastTime_ = 0.0;
    bool walked_ = false;
};

} // namespace stardrift
