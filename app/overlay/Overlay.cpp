// Overlay: see Overlay.h. Layout is in overlay pixels of a 1080-wide portrait screen; hosts
// scale it. Labels of the value tables are the app's own wording.
#include "app/overlay/Overlay.h"

#include "app/SceneAppliers.h"
#include "app/overlay/PlacePicker.h"
#include "app/overlay/SheetKit.h"
#include "app/overlay/ShownInActivity.h"
#include "engine/UiElement.h"
#include "engine/UiScreenBand.h"
#include "engine/UiWidgets.h"
#include "scene/AppManager.h"
#include "scene/CameraGyroRot.h"
#include "scene/ClockShape.h"
#include "settings/AppSettings.h"
#include "ui/AutoMask.h"
#include "ui/CanManager.h"
#include "ui/Fps.h"
#include "ui/InitDropDown.h"
#include "ui/InitSlider.h"
#include "ui/InitToggle.h"
#include "ui/MonoEvent.h"
#include "ui/ToggleAnim.h"
#include "ui/UIColorRGB.h"

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <utility>

namespace stardrift {

namespace {

using namespace sheet;

// The rows between the title and the buttons, one line each.
constexpr float kRowHeight = 88.0f;
// Leaves 50 on each side of the 1000-wide settings panel.
constexpr float kWidth = 900.0f;
constexpr float kLabelSize = 40.0f;

// A settings row: its label on the left, its widget on the right.
SceneObject& Row(SceneObject& parent, const char* name, int row, std::string_view label) {
    SceneObject& o = Element(parent, name, {kWidth, kRowHeight * 0.8f},
                             {0.0f, 896.0f - kRowHeight * static_cast<float>(row)});
    Text(o, label, kLabelSize, TextAnchor::MiddleLeft);
    return o;
}

// The click does nothing yet. BindButtons attaches the action later, finding the button by this
// name.
SceneObject& Button(SceneObject& parent, const char* name, UiVec2 size, UiVec2 position, Color face = kTile) {
    SceneObject& o = Element(parent, name, size, position);
    o.AddComponent<UiImage>().SetColor(face);
    o.AddComponent<UiButton>();
    return o;
}

SceneObject& LabelledButton(SceneObject& parent, const char* name, UiVec2 size, UiVec2 position,
                            std::string_view label, float textSize = kLabelSize) {
    SceneObject& o = Button(parent, name, size, position);
    Text(o, label, textSize, TextAnchor::MiddleCenter);
    return o;
}

// The panel's lines that show no setting of their own; the table's rows take the others.
constexpr int kClockLine = 11;
// A table row that uses either of these two line numbers stops the build at the static_assert
// below.
constexpr int kPlaceLine = 12;

// Whether the row shows on a line of the panel (a colour picker shows in the colours window).
constexpr bool OnPanel(const SettingWidget& w) {
    return w.kind != SettingWidgetKind::None && w.kind != SettingWidgetKind::ColourPicker;
}

// The last line, so a new row needs no count here: its line in the table is enough.
consteval int LastPanelLine() {
    // Starting from the larger fixed line keeps the clock and the place on the panel even if the
    // table's own rows end above them.
    int last = std::max(kClockLine, kPlaceLine);
    for (const SettingDescriptor& s : SettingsTable()) {
        if (OnPanel(s.widget)) {
            last = std::max(last, s.widget.line);
        }
    }
    return last;
}
constexpr int kPanelLines = LastPanelLine();

// Every line from 1 to kPanelLines holds exactly one thing.
consteval bool PanelLinesAreFilled() {
    for (int line = 1; line <= kPanelLines; ++line) {
        int holders = (line == kClockLine ? 1 : 0) + (line == kPlaceLine ? 1 : 0);
        for (const SettingDescriptor& s : SettingsTable()) {
            const SettingWidget& w = s.widget;
            holders += OnPanel(w) && w.line == line ? 1 : 0;
        }
        if (holders != 1) {
            return false;
        }
    }
    return true;
}
// BuildPanel relies on this: it dereferences SettingOnLine's result for each line that is neither
// the clock's nor the place's, with no check for null.
static_assert(PanelLinesAreFilled(), "a line of the settings panel is empty or shared");

// The row shown on the panel's line, or null.
const SettingDescriptor* SettingOnLine(int line) {
    // Null for the clock's and the place's lines. The pointer is to the table's own entry, not to
    // a copy.
    for (const SettingDescriptor& s : SettingsTable()) {
        if (OnPanel(s.widget) && s.widget.line == line) {
            return &s;
        }
    }
    return nullptr;
}

// The colour pickers' rows, in their order in the colours window.
std::vector<const SettingDescriptor*> PickerRows() {
    std::vector<const SettingDescriptor*> rows;
    for (const SettingDescriptor& s : SettingsTable()) {
        if (s.widget.kind == SettingWidgetKind::ColourPicker) {
            rows.push_back(&s);
        }
    }
    // For a colour picker the line is only its rank in the colours window, so it may repeat a
    // number used on the panel. Two pickers with the same rank would come out in no fixed order,
    // as std::sort is not stable.
    std::sort(rows.begin(), rows.end(), [](const SettingDescriptor* a, const SettingDescriptor* b) {
        return a->widget.line < b->widget.line;
    });
    return rows;
}

// Every edit saves, then applies through the row's handler (SceneAppliers.h).
void SaveAndApply(AppSettings& store, const SceneTargets& targets, const SettingDescriptor& s,
                  const SettingValue& value) {
    // The scene is given the value from the edit, not one read back, so both calls must receive
    // the same one.
    store.Save(s, value);
    ApplyToScene(targets, s, value);
}

// The About window's text: the version, the licence, the sky catalogue's credit and licence, and
// the home page where the build has one.
std::string AboutText(const AppIdentity& id) {
    // The space belongs to the version, so a build without one shows the bare name with nothing
    // trailing.
    std::string text = id.name + (id.version.empty() ? "" : " " + id.version) +
                       "\nAn animated 3D live wallpaper.\n\n"
                       "Free software under the MIT licence (LICENSE, installed with the README).\n\n"
                       "The real sky's stars, Milky Way and constellation figures come from d3-celestial "
                       "0.7.35, Copyright (c) 2015, Olaf Frohn, under the BSD 3-Clause licence (its text is "
                       "installed beside the sky's data, sky/LICENSE). Its stars are those of the Extended "
                       "Hipparcos Compilation (Anderson & Francis 2012).";
    if (!id.websiteUrl.empty()) {
        text += "\n\n" + id.websiteUrl;
    }
    return text;
}

} // namespace

Overlay::Overlay(Scene& scene, const AplicationSettings& record, SettingsAssets& assets,
                 AppChannels& channels, FloatVariable& clockPercent, AppIdentity identity)
    : scene_(scene), record_(record), assets_(assets), channels_(channels), clockPercent_(clockPercent),
      identity_(std::move(identity)) {
    // Built as a template, so every component's fields are set before the tree goes live: the
    // controller subscribes to the host, closes the windows and places the open-settings button
    // the moment it is created.
    Template tree{"canvas", {}, {}, [&](SceneObject& root) {
                      root.AddComponent<UiElement>(UiVec2{1080.0f, 2340.0f}, UiVec2{0.5f, 0.5f}, UiVec2{});
                      // In the top right corner: 160 wide at (420, 1050), the button ends at 500
                      // and 1130, 40 short of the canvas's edges at 540 and 1170.
                      SceneObject& open = Button(root, "openSettingsButton", {160, 160}, {420, 1050}, kRound);
                      Text(open, "\u2699", 96.0f, TextAnchor::MiddleCenter);
                      SceneObject& panel = Element(root, "settingsPanel", {1000, 2000}, {0, 0});
                      // Stays hidden until the open-settings button's handler opens it.
                      panel.SetActive(false);
                      BuildPanel(panel);
                      SceneObject& windows = Element(root, "windows", {1080, 2340}, {0, 0});
                      BuildWindows(windows);

                      SceneObject& fpsLabel = Element(root, "fpsLabel", {200, 40}, {-440, 1150});
                      fpsLabel.AddComponent<UiScreenBand>(Fps::kLabelBand); // where its text is drawn
                      Fps& fps = fpsLabel.AddComponent<Fps>();
                      fps.fpsbool = false; // the stored frame rate decides, not the label
                      fps.overlay = &layer_;
                      // The component sits on the root, not on the label it targets, so switching
                      // the label off does not take its own controller along.
                      root.AddComponent<ShownInActivity>().target = ObjectRef(fpsLabel);

                      // Added last because it refers to the panel, the button and the windows made
                      // above. The pointer is kept for BindButtons, whose handlers call it.
                      canvas_ = &root.AddComponent<CanManager>();
                      canvas_->S = &record_;
                      canvas_->zoomCamera = &channels_.zoomCamera;
                      canvas_->identity = identity_;
                      canvas_->settingsPanel = ObjectRef(panel);
                      canvas_->openSettingsButton = ObjectRef(open);
                      canvas_->windows = ObjectRef(windows);
                  }};
    // root_ is set only when the whole tree is built. Nothing called from the template may
    // therefore use Overlay::Find; the builders search below the object they were handed.
    root_ = &scene.Instantiate(tree);
}

void Overlay::BuildPanel(SceneObject& panel) {
    panel.AddComponent<UiImage>().SetColor(kSheet);
    panel.AddComponent<UiMask>();
    panel.AddComponent<UiListArea>(); // an open list stays inside the panel
    panel.AddComponent<AutoMask>();
    MonoEvent& relay = panel.AddComponent<MonoEvent>();
    // Two opposite pairs: the interface's quality and frame rate when the panel is enabled, the
    // wallpaper's when it is disabled. A channel added to one list needs its counterpart in the
    // other.
    relay.enable = {&channels_.interfaceQuality, &channels_.interfaceFps};
    relay.disable = {&channels_.wallpaperQuality, &channels_.wallpaperFps};

    Text(Element(panel, "settingsTitle", {760, 120}, {-70, 940}), "Settings", 64.0f, TextAnchor::MiddleLeft,
         kTitle);
    LabelledButton(panel, "closeSettingsButton", {120, 120}, {420, 940}, "\u00D7", 72.0f);
    for (int line = 1; line <= kPanelLines; ++line) {
        if (line == kClockLine) {
            BuildClock(panel);
        } else if (line == kPlaceLine) {
            BuildPlace(panel);
        } else {
            // Never null here, because PanelLinesAreFilled has proved at compile time that a table
            // row holds each remaining line.
            BuildSetting(panel, *SettingOnLine(line));
        }
    }
    // Waits for the loop to end, since the picker and the two sliders are made on different lines
    // and all three must exist.
    ConnectPlaceSliders(panel);

    BuildButtons(panel);
}

void Overlay::BuildButtons(SceneObject& panel) {
    // A button that would lead nowhere on this build is not made, and the grid closes up.
    struct Labelled {
        const char* name;
        const char* label;
        bool shown;
    };
    const AppIdentity& id = identity_;
    // The order here is the order in the grid. A button that is not shown has no element at all,
    // and OnClick passes over its name later, so BindButtons needs no conditions of its own.
    const Labelled buttons[] = {{"setWallpaperButton", "Set wallpaper", true},
                                {"openColorsButton", "Colours", true},
                                {"rateButton", "Rate the app", id.HasStorePages()},
                                {"shareButton", "Share", true},
                                {"moreAppsButton", "More apps", id.HasStorePages()},
                                {"webButton", "Web site", !id.websiteUrl.empty()},
                                {"facebookButton", "Facebook", !id.facebookUrl.empty()},
                                {"twitterButton", "Twitter", !id.twitterUrl.empty()},
                                {"resetButton", "Reset settings", true},
                                {"openAboutButton", "About", true}};
    // The grid starts under the last line.
    const float top = 896.0f - kRowHeight * static_cast<float>(kPanelLines) - 134.0f;
    // Counts the buttons made, not the entries visited, which is what closes the gaps. Even counts
    // go left and odd ones right, with a new row every two. Without store pages Share is the third
    // button made: placed is 2, so it goes on the left, one row (108) down.
    int placed = 0;
    for (const Labelled& b : buttons) {
        if (b.shown) {
            // At 430 wide and 225 from the middle, the two columns leave 20 between them; 96-high
            // buttons on a step of 108 leave 12 between rows.
            LabelledButton(
                panel, b.name, {430, 96},
                {placed % 2 == 0 ? -225.0f : 225.0f, top - 108.0f * static_cast<float>(placed / 2)}, b.label);
            ++placed;
        }
    }
}

// The table entry names its asset by a pointer to member, so a new setting needs no case here. Its
// widget must fit its kind, though: dropdowns and table sliders read the ints part, toggles the
// bools part.
void Overlay::BuildSetting(SceneObject& panel, const SettingDescriptor& s) {
    const SettingWidget& w = s.widget;
    SceneObject& row = Row(panel, w.row, w.line, w.label);
    switch (w.kind) {
    case SettingWidgetKind::Dropdown:
        Dropdown(row, w.name, assets_.*s.ints.asset, OptionLabels(s, record_));
        return;
    case SettingWidgetKind::Slider:
        Slider(row, s);
        return;
    case SettingWidgetKind::Toggle:
        Toggle(row, w.name, assets_.*s.bools.asset);
        return;
    // SettingOnLine filters these two kinds out through OnPanel, so they are listed only to keep
    // the switch complete.
    case SettingWidgetKind::None:
    case SettingWidgetKind::ColourPicker:
        break;
    }
}

// Shows no setting and takes no input. The dial's image is handed to ClockShape together with the
// shared percentage, and dial_ is kept so that OnTikTak can pass its calls on.
void Overlay::BuildClock(SceneObject& panel) {
    SceneObject& dial =
        Element(Row(panel, "clockRow", kClockLine, "Until the next change"), "clockDial", {90, 90}, {375, 0});
    UiImage& dialImage = dial.AddComponent<UiImage>();
    dialImage.SetColor(kAccent);
    dialImage.fillMethod = UiFillMethod::Radial;
    dial_ = &dial.AddComponent<ClockShape>();
    dial_->tiktak = &dialImage;
    dial_->percent = &clockPercent_;
}

// The picker goes on the panel itself, not on its row: Bind, ShowStoredValues and
// ConnectPlaceSliders fetch it from there. Its slider and text pointers are filled only by
// ConnectPlaceSliders.
void Overlay::BuildPlace(SceneObject& panel) {
    PlacePicker& picker = panel.AddComponent<PlacePicker>();
    picker.latitude = &assets_.latitude;
    picker.longitude = &assets_.longitude;
    // The record's default coordinates, also passed to PlaceOfOption when an option is chosen.
    picker.home = {record_.latitudeDef, record_.longitudeDef};
    picker.places =
        &Element(Row(panel, "placeRow", kPlaceLine, "Sky over"), "placeDropdown", {540, 80}, {150, 0})
             .AddComponent<UiDropdown>();
    // The dropdown reports only an index, which PlaceOfOption turns back into a place. The list
    // must therefore keep the order PlaceOptions gives it.
    picker.places->options = PlaceOptions();
}

// A place slider's step is a hundredth of a degree, as stored; the value beside the label says
// where. The picker shows both, so the sliders need no binder of their own.
void Overlay::ConnectPlaceSliders(SceneObject& panel) {
    // Dereferenced unchecked, so BuildPlace must have run on this panel first.
    PlacePicker& picker = *panel.GetComponent<PlacePicker>();
    const auto parts = [&panel](const SettingWidget& w) {
        // These are the two elements Slider makes for a row of the Hundredths kind: the slider
        // under the widget's name, the text under its value name. Latitude and longitude must stay
        // sliders of that kind, or a lookup here gives null.
        return std::pair{panel.Find(w.name)->GetComponent<UiSlider>(),
                         panel.Find(w.value)->GetComponent<UiText>()};
    };
    std::tie(picker.latitudeSlider, picker.latitudeValue) =
        parts(SettingFor(&AplicationSettings::Latitude).widget);
    std::tie(picker.longitudeSlider, picker.longitudeValue) =
        parts(SettingFor(&AplicationSettings::Longitude).widget);
}

void Overlay::BuildWindows(SceneObject& windows) {
    SceneObject& colors = Element(windows, "colorsWindow", {1000, 1200}, {0, 0});
    colors.SetActive(false);
    colors.AddComponent<UiImage>().SetColor(kWindow);
    // The pickers must be the window's first children: BuildPicker works out its height from the
    // number of children already there. A title or a button added before this loop would push each
    // picker one place down.
    for (const SettingDescriptor* s : PickerRows()) {
        BuildPicker(colors, s->widget.name, s->widget.label, assets_.*s->colors.asset);
    }
    Text(Element(colors, "colorsTitle", {760, 120}, {-70, 520}), "Colours", 64.0f, TextAnchor::MiddleLeft,
         kTitle);
    LabelledButton(colors, "closeColorsButton", {120, 120}, {420, 520}, "\u00D7", 72.0f);
    BuildAbout(windows);
    BuildResetQuestion(windows);
}

void Overlay::BuildAbout(SceneObject& windows) {
    SceneObject& about = Element(windows, "aboutWindow", {1000, 1200}, {0, 0});
    about.SetActive(false);
    about.AddComponent<UiImage>().SetColor(kWindow);
    Text(Element(about, "aboutTitle", {760, 120}, {-70, 520}), "About", 64.0f, TextAnchor::MiddleLeft,
         kTitle);
    // A rectangle of its own, so the text has somewhere to be drawn and listed.
    Text(Element(about, "aboutText", {900, 1000}, {0, -60}), AboutText(identity_), 36.0f,
         TextAnchor::UpperLeft);
    LabelledButton(about, "closeAboutButton", {120, 120}, {420, 520}, "\u00D7", 72.0f);
}

// A reset loses every choice at once, so it asks first.
void Overlay::BuildResetQuestion(SceneObject& windows) {
    SceneObject& question = Element(windows, "resetWindow", {1000, 560}, {0, 0});
    question.SetActive(false);
    question.AddComponent<UiImage>().SetColor(kWindow);
    Text(Element(question, "resetTitle", {900, 120}, {0, 180}), "Reset settings?", 64.0f,
         TextAnchor::MiddleLeft, kTitle);
    Text(Element(question, "resetText", {900, 200}, {0, 20}),
         "Every setting goes back to its default. The top and bottom glow stay as you mixed them.",
         kLabelSize, TextAnchor::UpperLeft);
    // Keeping the settings is just closing the window, so this button is named and bound like the
    // other windows' close buttons. Only the one beside it touches the store.
    LabelledButton(question, "closeResetButton", {430, 96}, {-225, -190}, "Keep them");
    LabelledButton(question, "confirmResetButton", {430, 96}, {225, -190}, "Reset");
}

// The parent's child count serves as the picker's index, so the first lies at y 290, the second at
// -40 and the third at -370. A picker is 320 high on a step of 330, which leaves 10 between them.
void Overlay::BuildPicker(SceneObject& parent, const char* name, const char* label, ColorVariable& variable) {
    // Each picker: its label on top, the three channel sliders, the live swatch on the right.
    const float y = 290.0f - 330.0f * static_cast<float>(parent.ChildCount());
    SceneObject& picker = Element(parent, name, {900, 320}, {0, y});
    Text(Element(picker, (std::string(name) + ".label").c_str(), {900, 60}, {0, 130}), label, kLabelSize,
         TextAnchor::MiddleLeft);
    UIColorRGB& rgb = picker.AddComponent<UIColorRGB>();
    // Each channel: its letter, its slider, its value from 0 to 255.
    struct Channel {
        const char* suffix;
        const char* letter;
        UiSlider** slider;
        UiText** value;
    };
    // Holds the addresses of the component's pointer fields, so the loop below can fill all six.
    // The suffix makes the element names unique: a picker called "x" gets "x.r", "x.r.label" and
    // "x.r.value".
    const Channel channels[] = {
        {".r", "R", &rgb.R, &rgb.RValue}, {".g", "G", &rgb.G, &rgb.GValue}, {".b", "B", &rgb.B, &rgb.BValue}};
    for (int i = 0; i < 3; ++i) {
        const Channel& c = channels[i];
        const std::string slider = std::string(name) + c.suffix;
        // The channels lie at 50, -30 and -110, below the picker's label at 130.
        const float cy = 50.0f - 80.0f * static_cast<float>(i);
        Text(Element(picker, (slider + ".label").c_str(), {50, 60}, {-425, cy}), c.letter, 34.0f,
             TextAnchor::MiddleLeft, kDim);
        *c.slider = &Element(picker, slider.c_str(), {560, 60}, {-115, cy}).AddComponent<UiSlider>();
        *c.value = &Text(Element(picker, (slider + ".value").c_str(), {100, 60}, {225, cy}), "", 30.0f,
                         TextAnchor::MiddleRight);
    }
    rgb.colorActual = &Element(picker, (std::string(name) + ".swatch").c_str(), {140, 140}, {370, -30})
                           .AddComponent<UiImage>();
    // The picker edits this variable directly, and ShowStoredValue reads the colour back through
    // the same pointer.
    rgb.colorToSet = &variable;
    rgb.updateColor = &channels_.updateColor;
}

// Only builds the list and its binder. Saving a choice is bound later, in BindSetting, and the
// index chosen is the value stored.
SceneObject& Overlay::Dropdown(SceneObject& parent, const char* name, IntVariable& value,
                               std::vector<std::string> options) {
    SceneObject& o = Element(parent, name, {540, 80}, {150, 0});
    o.AddComponent<UiDropdown>().options = std::move(options);
    o.AddComponent<InitDropDown>().value = &value;
    return o;
}

SceneObject& Overlay::Slider(SceneObject& parent, const SettingDescriptor& s) {
    SceneObject& o = Element(parent, s.widget.name, {540, 60}, {150, 0});
    UiSlider& slider = o.AddComponent<UiSlider>();
    // A coordinate: the slider runs over the stored whole numbers themselves, so 4850 stands for
    // 48.50 degrees. It gets a text for its value and returns before the binder below is added.
    if (s.kind == SettingKind::Hundredths) {
        slider.SetRange(static_cast<float>(s.range.min), static_cast<float>(s.range.max), true);
        Text(Element(parent, s.widget.value, {150, 60}, {-190, 0}), "", 30.0f, TextAnchor::MiddleRight);
        return o;
    }
    // Here the slider picks an index into the setting's table, so a table of five entries gives
    // the positions 0 to 4.
    slider.SetRange(0.0f, static_cast<float>(TableSize(s, record_) - 1), true);
    o.AddComponent<InitSlider>().value = &(assets_.*s.ints.asset);
    return o;
}

// BindSetting later takes ToggleAnim from this object and ShowStoredValue takes InitToggle,
// neither with a check for null, so both have to stay on the same element as the UiToggle.
SceneObject& Overlay::Toggle(SceneObject& parent, const char* name, BoolVariable& value) {
    SceneObject& o = Element(parent, name, {160, 80}, {340, 0});
    o.AddComponent<UiToggle>();
    o.AddComponent<UiAnimator>();
    o.AddComponent<ToggleAnim>();
    o.AddComponent<InitToggle>().value = &value;
    return o;
}

// A name that is not in the tree is skipped without a word, which covers the buttons this build
// leaves out but also a misspelt name. An element that is found must carry a UiButton. The
// connection is kept in bindings_ with all the others.
void Overlay::OnClick(const char* button, std::function<void()> action) {
    if (SceneObject* shown = Find(button)) {
        bindings_.push_back(shown->GetComponent<UiButton>()->OnClick().Bind(std::move(action)));
    }
}

// Connects the finished tree to the store and the scene. Call it once: a second call would add a
// second set of handlers, and each edit would be saved and applied twice. The handlers keep a
// reference to the store, which must outlive them.
void Overlay::Bind(AppSettings& store, AppManager& controller, CameraGyroRot& parallax) {
    // Copied into each handler, since this local is gone once Bind returns.
    const SceneTargets targets{controller, parallax};
    for (const SettingDescriptor& s : SettingsTable()) {
        BindSetting(store, targets, s);
    }
    // The place dropdown has no row in the settings table, so the loop above does not reach it.
    // One choice here sets two settings, the latitude and the longitude.
    bindings_.push_back(
        Find("placeDropdown")
            ->GetComponent<UiDropdown>()
            ->OnValueChanged()
            .Bind([&store, picker = Find("settingsPanel")->GetComponent<PlacePicker>()](int i) {
                // An option that names no place gives an empty result, and then nothing is saved.
                if (const auto place = PlaceOfOption(i, picker->home)) {
                    store.SaveLatitude(place->latitude);
                    store.SaveLongitude(place->longitude);
                }
                picker->Show(); // "Custom" stays as the values are
            }));
    BindButtons(store);
}

void Overlay::BindSetting(AppSettings& store, const SceneTargets& targets, const SettingDescriptor& s) {
    // A row without a widget has a null name, which must not be turned into a string_view. The
    // cases below use the widget unchecked, so a row of those kinds needs a name that is in the
    // tree.
    SceneObject* widget = s.widget.name ? Find(s.widget.name) : nullptr;
    switch (s.widget.kind) {
    case SettingWidgetKind::Dropdown:
        // s is captured by reference and refers to the table's entry, not to a local, so it is
        // still valid when the handler runs long after this call.
        bindings_.push_back(widget->GetComponent<UiDropdown>()->OnValueChanged().Bind(
            [&store, targets, &s](int i) { SaveAndApply(store, targets, s, i); }));
        return;
    case SettingWidgetKind::Slider:
        bindings_.push_back(
            widget->GetComponent<UiSlider>()->OnValueChanged().Bind([&store, targets, &s](float v) {
                // Both kinds of slider move in whole steps, so the cast drops no fraction: 4.0
                // becomes index 4, or 4850.0 the hundredths of a degree.
                SaveAndApply(store, targets, s, static_cast<std::int32_t>(v));
            }));
        return;
    case SettingWidgetKind::Toggle:
        bindings_.push_back(widget->GetComponent<UiToggle>()->OnValueChanged().Bind(
            [&store, targets, &s, anim = widget->GetComponent<ToggleAnim>()](bool b) {
                SaveAndApply(store, targets, s, b);
                // The toggle's look is driven by a component of its own, so a toggle needs this
                // step where a dropdown or a slider does not.
                anim->SetState(b);
            }));
        return;
    case SettingWidgetKind::None:
    case SettingWidgetKind::ColourPicker: // the picker writes its variable; the controller saves it
        break;
    }
}

void Overlay::BindButtons(AppSettings& store) {
    // A reference to the controller itself, so handlers that capture it remain valid after this
    // function returns, for as long as the tree lives.
    CanManager& canvas = *canvas_;
    // The counter's own listener fires while loading, so the store is told from the button only.
    OnClick("rateButton", [&] {
        canvas.OnStartReview();
        store.SaveRateCount();
    });
    OnClick("moreAppsButton", [&canvas] { canvas.OnGetMore(); });
    OnClick("facebookButton", [&canvas] { canvas.OnFacebookBotton(); });
    OnClick("twitterButton", [&canvas] { canvas.OnTwitterBotton(); });
    OnClick("webButton", [&canvas] { canvas.OnBrisvelBotton(); });
    OnClick("shareButton", [&canvas] { canvas.OnShareBotton(); });
    OnClick("setWallpaperButton", [&canvas] { canvas.SetWallpaper(); });
    SceneObject* question = Find("resetWindow");
    OnClick("confirmResetButton", [this, &store, &canvas, question] {
        // The order matters: the widgets are refreshed from the variables, so doing that before
        // the reset would leave the old choices on show. The question closes last.
        store.ResetSettings();
        ShowStoredValues();
        canvas.OnCloseWindow(question);
    });
    SceneObject* panel = Find("settingsPanel");
    // The panel and its open button take turns: opening hides the button, and the close handler
    // below brings it back.
    OnClick("openSettingsButton", [&canvas, panel] {
        canvas.OnOpenWindow(panel);
        canvas.SetOpenSettingsButtonActive(false);
    });
    OnClick("closeSettingsButton", [&canvas, panel] {
        // The windows are siblings of the panel, not its children, so closing the panel alone
        // would leave an open colours or About window standing.
        canvas.CloseALLWindows();
        canvas.OnCloseWindow(panel);
        canvas.SetOpenSettingsButtonActive(true);
    });
    struct WindowButtons {
        const char* window;
        const char* open;
        const char* close;
    };
    // Each window's open and close buttons differ only in their names. For the reset question this
    // binds "Keep them"; the confirming button has its own handler above.
    for (const WindowButtons& b : {WindowButtons{"colorsWindow", "openColorsButton", "closeColorsButton"},
                                   WindowButtons{"aboutWindow", "openAboutButton", "closeAboutButton"},
                                   WindowButtons{"resetWindow", "resetButton", "closeResetButton"}}) {
        SceneObject* w = Find(b.window);
        OnClick(b.open, [&canvas, w] { canvas.OnOpenWindow(w); });
        OnClick(b.close, [&canvas, w] { canvas.OnCloseWindow(w); });
    }
}

// Passes the call on to the dial built by BuildClock, and does nothing if there is none.
void Overlay::OnTikTak(float f) {
    if (dial_) {
        dial_->OnTikTak(f);
    }
}

// Puts every widget back in step with its variable after something other than the widget has
// changed it, as a reset does. The picker comes last, for the place dropdown and the coordinates'
// texts, which no table row covers.
void Overlay::ShowStoredValues() {
    for (const SettingDescriptor& s : SettingsTable()) {
        ShowStoredValue(s);
    }
    Find("settingsPanel")->GetComponent<PlacePicker>()->Show();
}

void Overlay::ShowStoredValue(const SettingDescriptor& s) {
    SceneObject* widget = s.widget.name ? Find(s.widget.name) : nullptr;
    switch (s.widget.kind) {
    case SettingWidgetKind::Dropdown: {
        // Goes through the binder, which holds the variable, so the value is taken from the place
        // the dropdown was set up with.
        InitDropDown* binder = widget->GetComponent<InitDropDown>();
        binder->UpdateValue(binder->value->Value());
        return;
    }
    case SettingWidgetKind::Slider:
        // Reads the asset from the table entry and not from a binder, because the latitude and
        // longitude sliders have no InitSlider. Without notifying, since the bound handler would
        // save and apply the value again.
        widget->GetComponent<UiSlider>()->SetValueWithoutNotify(
            static_cast<float>((assets_.*s.ints.asset).Value()));
        return;
    case SettingWidgetKind::Toggle: {
        InitToggle* binder = widget->GetComponent<InitToggle>();
        // The quiet set skips the handler that would save the value, but that handler also moves
        // the animation, so the next line has to do it.
        widget->GetComponent<UiToggle>()->SetIsOnWithoutNotify(binder->value->Value());
        binder->SetStateAnim(binder->value->Value());
        return;
    }
    case SettingWidgetKind::ColourPicker: {
        UIColorRGB* picker = widget->GetComponent<UIColorRGB>();
        // Sets the sliders from the picker's own variable, the one BuildPicker gave it.
        picker->SetSliderData(picker->colorToSet->Value());
        return;
    }
    case SettingWidgetKind::None:
        break;
    }
}

// Null when no element has the name. It has to reach hidden elements too, because Bind looks up
// buttons inside a panel and windows that start switched off.
SceneObject* Overlay::Find(std::string_view name) const {
    return root_->Find(name);
}

} // namespace stardrift
