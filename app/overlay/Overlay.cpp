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

#include <functional>
#include <string>
#include <utility>

namespace stardrift {

namespace {

using namespace sheet;

// Fourteen rows between the title and the buttons.
constexpr float kRowHeight = 88.0f;
constexpr float kWidth = 900.0f;
constexpr float kLabelSize = 40.0f;

// A settings row: its label on the left, its widget on the right.
SceneObject& Row(SceneObject& parent, const char* name, int row, std::string_view label) {
    SceneObject& o = Element(parent, name, {kWidth, kRowHeight * 0.8f},
                             {0.0f, 896.0f - kRowHeight * static_cast<float>(row)});
    Text(o, label, kLabelSize, TextAnchor::MiddleLeft);
    return o;
}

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

std::vector<std::string> Labels(const std::vector<std::int32_t>& table, const char* unit) {
    std::vector<std::string> out;
    for (std::int32_t v : table) {
        out.push_back(std::to_string(v) + unit);
    }
    return out;
}

std::string PeriodLabel(std::int32_t seconds) {
    return seconds < 3600 ? std::to_string(seconds / 60) + " min" : std::to_string(seconds / 3600) + " h";
}

} // namespace

Overlay::Overlay(Scene& scene, const AplicationSettings& record, SettingsAssets& assets,
                 AppChannels& channels, FloatVariable& clockPercent, AppIdentity identity)
    : scene_(scene), record_(record), assets_(assets), channels_(channels), clockPercent_(clockPercent) {
    // Built as a template, so every component's fields are set before the tree goes live: the
    // controller subscribes to the host, closes the windows and places the open-settings button
    // the moment it is created.
    Template tree{"canvas", {}, {}, [&](SceneObject& root) {
                      root.AddComponent<UiElement>(UiVec2{1080.0f, 2340.0f}, UiVec2{0.5f, 0.5f}, UiVec2{});
                      SceneObject& open = Button(root, "openSettingsButton", {160, 160}, {420, 1050}, kRound);
                      Text(open, "\u2699", 96.0f, TextAnchor::MiddleCenter);
                      SceneObject& panel = Element(root, "settingsPanel", {1000, 2000}, {0, 0});
                      panel.SetActive(false);
                      BuildPanel(panel);
                      SceneObject& windows = Element(root, "windows", {1080, 2340}, {0, 0});
                      BuildWindows(windows);

                      SceneObject& fpsLabel = Element(root, "fpsLabel", {200, 40}, {-440, 1150});
                      fpsLabel.AddComponent<UiScreenBand>(Fps::kLabelBand); // where its text is drawn
                      Fps& fps = fpsLabel.AddComponent<Fps>();
                      fps.fpsbool = false; // the stored frame rate decides, not the label
                      fps.overlay = &layer_;
                      root.AddComponent<ShownInActivity>().target = ObjectRef(fpsLabel);

                      canvas_ = &root.AddComponent<CanManager>();
                      canvas_->S = &record_;
                      canvas_->zoomCamera = &channels_.zoomCamera;
                      canvas_->identity = std::move(identity);
                      canvas_->settingsPanel = ObjectRef(panel);
                      canvas_->openSettingsButton = ObjectRef(open);
                      canvas_->windows = ObjectRef(windows);
                  }};
    root_ = &scene.Instantiate(tree);
}

void Overlay::BuildPanel(SceneObject& panel) {
    panel.AddComponent<UiImage>().SetColor(kSheet);
    panel.AddComponent<UiMask>();
    panel.AddComponent<AutoMask>();
    MonoEvent& relay = panel.AddComponent<MonoEvent>();
    relay.enable = {&channels_.interfaceQuality, &channels_.interfaceFps};
    relay.disable = {&channels_.wallpaperQuality, &channels_.wallpaperFps};

    Text(Element(panel, "settingsTitle", {760, 120}, {-70, 940}), "Settings", 64.0f, TextAnchor::MiddleLeft,
         kTitle);
    LabelledButton(panel, "closeSettingsButton", {120, 120}, {420, 940}, "\u00D7", 72.0f);
    std::vector<std::string> starNames;
    if (record_.starsDATA) {
        for (std::size_t i = 0; i < record_.starsDATA->Count(); ++i) {
            starNames.push_back(record_.starsDATA->At(i).name);
        }
    }
    Dropdown(Row(panel, "starsRow", 1, "Stars"), "starsDropdown", assets_.starsType, starNames);
    Dropdown(Row(panel, "fpsRow", 2, "Frame rate"), "fpsDropdown", assets_.fps,
             Labels(record_.fpsDATA, " fps"));
    // The wallpaper's pace on battery power, from the same table.
    Dropdown(Row(panel, "batteryFpsRow", 3, "On battery"), "batteryFpsDropdown", assets_.batteryFps,
             Labels(record_.fpsDATA, " fps"));
    Dropdown(Row(panel, "qualityRow", 4, "Quality"), "qualityDropdown", assets_.graphicQuality,
             Labels(record_.graphicQualityDATA, " %"));
    std::vector<std::string> speeds;
    for (float s : record_.speedCameraDATA) {
        speeds.push_back(std::to_string(static_cast<int>(s * 1000.0f + 0.5f)));
    }
    Dropdown(Row(panel, "speedRow", 5, "Drift speed"), "speedDropdown", assets_.speedCamera, speeds);
    std::vector<std::string> periods;
    for (std::int32_t s : record_.randomTimerDATA) {
        periods.push_back(PeriodLabel(s));
    }
    Dropdown(Row(panel, "randomTimerRow", 6, "Change every"), "randomTimerDropdown", assets_.randomTimer,
             periods);

    SceneObject& slider =
        Element(Row(panel, "gyroSpeedRow", 7, "Tilt strength"), "gyroSpeedSlider", {540, 60}, {150, 0});
    slider.AddComponent<UiSlider>().SetRange(0.0f, static_cast<float>(record_.gyroscopeSpeedDATA.size() - 1),
                                             true);
    slider.AddComponent<InitSlider>().value = &assets_.gyroscopeSpeed;

    Toggle(Row(panel, "gyroscopeRow", 8, "Follow the gyroscope"), "gyroscopeToggle", assets_.gyroscope);
    Toggle(Row(panel, "shakeRow", 9, "Shake to change stars"), "shakeToggle", assets_.shakePhone);
    Toggle(Row(panel, "randomRow", 10, "Change stars by themselves"), "randomToggle",
           assets_.randomStarsType);

    SceneObject& dial =
        Element(Row(panel, "clockRow", 11, "Until the next change"), "clockDial", {90, 90}, {375, 0});
    UiImage& dialImage = dial.AddComponent<UiImage>();
    dialImage.SetColor(kAccent);
    dialImage.fillMethod = UiFillMethod::Radial;
    dial_ = &dial.AddComponent<ClockShape>();
    dial_->tiktak = &dialImage;
    dial_->percent = &clockPercent_;

    BuildPlace(panel);

    struct Labelled {
        const char* name;
        const char* label;
    };
    const Labelled buttons[] = {{"setWallpaperButton", "Set wallpaper"}, {"openColorsButton", "Colours"},
                                {"rateButton", "Rate the app"},          {"shareButton", "Share"},
                                {"moreAppsButton", "More apps"},         {"webButton", "Web site"},
                                {"facebookButton", "Facebook"},          {"twitterButton", "Twitter"},
                                {"resetButton", "Reset settings"},       {"openAboutButton", "About"}};
    for (int i = 0; i < 10; ++i) {
        LabelledButton(panel, buttons[i].name, {430, 96},
                       {i % 2 == 0 ? -225.0f : 225.0f, -470.0f - 108.0f * static_cast<float>(i / 2)},
                       buttons[i].label);
    }
}

void Overlay::BuildPlace(SceneObject& panel) {
    PlacePicker& picker = panel.AddComponent<PlacePicker>();
    picker.latitude = &assets_.latitude;
    picker.longitude = &assets_.longitude;
    picker.home = {record_.latitudeDef, record_.longitudeDef};
    picker.places = &Element(Row(panel, "placeRow", 12, "Sky over"), "placeDropdown", {540, 80}, {150, 0})
                         .AddComponent<UiDropdown>();
    picker.places->options = PlaceOptions();

    // A slider step is a hundredth of a degree, as stored; the value beside the label says where.
    struct Axis {
        int index;
        const char* row;
        const char* slider;
        const char* value;
        const char* label;
        float range;
        UiSlider** into;
        UiText** text;
    };
    for (const Axis& a : {Axis{13, "latitudeRow", "latitudeSlider", "latitudeValue", "Latitude", 9000.0f,
                               &picker.latitudeSlider, &picker.latitudeValue},
                          Axis{14, "longitudeRow", "longitudeSlider", "longitudeValue", "Longitude", 18000.0f,
                               &picker.longitudeSlider, &picker.longitudeValue}}) {
        SceneObject& row = Row(panel, a.row, a.index, a.label);
        *a.into = &Element(row, a.slider, {540, 60}, {150, 0}).AddComponent<UiSlider>();
        (*a.into)->SetRange(-a.range, a.range, true);
        *a.text = &Text(Element(row, a.value, {150, 60}, {-190, 0}), "", 30.0f, TextAnchor::MiddleRight);
    }
}

void Overlay::BuildWindows(SceneObject& windows) {
    SceneObject& colors = Element(windows, "colorsWindow", {1000, 1200}, {0, 0});
    colors.SetActive(false);
    colors.AddComponent<UiImage>().SetColor(kWindow);
    BuildPicker(colors, "backgroundPicker", "Background", assets_.backgroundColor);
    BuildPicker(colors, "color1Picker", "Top glow", assets_.color1);
    BuildPicker(colors, "color2Picker", "Bottom glow", assets_.color2);
    Text(Element(colors, "colorsTitle", {760, 120}, {-70, 520}), "Colours", 64.0f, TextAnchor::MiddleLeft,
         kTitle);
    LabelledButton(colors, "closeColorsButton", {120, 120}, {420, 520}, "\u00D7", 72.0f);

    SceneObject& about = Element(windows, "aboutWindow", {1000, 1200}, {0, 0});
    about.SetActive(false);
    about.AddComponent<UiImage>().SetColor(kWindow);
    // A rectangle of its own, so the text has somewhere to be drawn and listed.
    Text(Element(about, "aboutText", {900, 1000}, {0, -60}), "stardrift: an animated 3D live wallpaper",
         kLabelSize, TextAnchor::UpperLeft);
    LabelledButton(about, "closeAboutButton", {120, 120}, {420, 520}, "\u00D7", 72.0f);
}

void Overlay::BuildPicker(SceneObject& parent, const char* name, const char* label, ColorVariable& variable) {
    // Each picker: its label on top, the three channel sliders, the live swatch on the right.
    const float y = 290.0f - 330.0f * static_cast<float>(parent.ChildCount());
    SceneObject& picker = Element(parent, name, {900, 320}, {0, y});
    Text(Element(picker, (std::string(name) + ".label").c_str(), {900, 60}, {0, 130}), label, kLabelSize,
         TextAnchor::MiddleLeft);
    UIColorRGB& rgb = picker.AddComponent<UIColorRGB>();
    UiSlider* sliders[3] = {};
    const char* channelNames[] = {".r", ".g", ".b"};
    for (int i = 0; i < 3; ++i) {
        const std::string childName = std::string(name) + channelNames[i];
        SceneObject& s =
            Element(picker, childName.c_str(), {700, 60}, {-100, 50.0f - 80.0f * static_cast<float>(i)});
        sliders[i] = &s.AddComponent<UiSlider>();
    }
    rgb.colorActual = &Element(picker, (std::string(name) + ".swatch").c_str(), {140, 140}, {370, -30})
                           .AddComponent<UiImage>();
    rgb.R = sliders[0];
    rgb.G = sliders[1];
    rgb.B = sliders[2];
    rgb.colorToSet = &variable;
    rgb.updateColor = &channels_.updateColor;
}

SceneObject& Overlay::Dropdown(SceneObject& parent, const char* name, IntVariable& value,
                               std::vector<std::string> options) {
    SceneObject& o = Element(parent, name, {540, 80}, {150, 0});
    o.AddComponent<UiDropdown>().options = std::move(options);
    o.AddComponent<InitDropDown>().value = &value;
    return o;
}

SceneObject& Overlay::Toggle(SceneObject& parent, const char* name, BoolVariable& value) {
    SceneObject& o = Element(parent, name, {160, 80}, {340, 0});
    o.AddComponent<UiToggle>();
    o.AddComponent<UiAnimator>();
    o.AddComponent<ToggleAnim>();
    o.AddComponent<InitToggle>().value = &value;
    return o;
}

void Overlay::OnClick(const char* button, std::function<void()> action) {
    bindings_.push_back(Find(button)->GetComponent<UiButton>()->OnClick().Bind(std::move(action)));
}

void Overlay::Bind(AppSettings& store, AppManager& controller, CameraGyroRot& parallax) {
    auto dropdown = [this](const char* name) { return Find(name)->GetComponent<UiDropdown>(); };
    auto toggle = [this](const char* name) { return Find(name)->GetComponent<UiToggle>(); };
    auto bind = [this](Connection c) { bindings_.push_back(std::move(c)); };

    // Each edit saves, then applies through the one table of handlers (SceneAppliers.h).
    const SceneTargets targets{controller, parallax};
    using R = AplicationSettings;
    bind(dropdown("starsDropdown")->OnValueChanged().Bind([&store, targets](int i) {
        store.SaveStarsType(i);
        ApplyToScene(targets, SettingFor(&R::StarsType), i);
    }));
    bind(dropdown("fpsDropdown")->OnValueChanged().Bind([&store, targets](int i) {
        store.SaveFPS(i);
        ApplyToScene(targets, SettingFor(&R::Fps), i);
    }));
    // Only a desktop host reads it, each frame: nothing in this scene to apply.
    bind(dropdown("batteryFpsDropdown")->OnValueChanged().Bind([&store](int i) { store.SaveBatteryFps(i); }));
    bind(dropdown("qualityDropdown")->OnValueChanged().Bind([&store, targets](int i) {
        store.SaveGraphicQuality(i);
        ApplyToScene(targets, SettingFor(&R::GraphicQuality), i);
    }));
    bind(dropdown("speedDropdown")->OnValueChanged().Bind([&store, targets](int i) {
        store.SaveSpeedCamera(i);
        ApplyToScene(targets, SettingFor(&R::SpeedCamera), i);
    }));
    bind(dropdown("randomTimerDropdown")->OnValueChanged().Bind([&store, targets](int i) {
        store.SaveRandomTimer(i);
        ApplyToScene(targets, SettingFor(&R::RandomTimer), i);
    }));
    bind(dropdown("placeDropdown")
             ->OnValueChanged()
             .Bind([&store, picker = Find("settingsPanel")->GetComponent<PlacePicker>()](int i) {
                 if (const auto place = PlaceOfOption(i, picker->home)) {
                     store.SaveLatitude(place->latitude);
                     store.SaveLongitude(place->longitude);
                 }
                 picker->Show(); // "Custom" stays as the values are
             }));
    for (const auto& [name, save] : {std::pair{"latitudeSlider", &AppSettings::SaveLatitude},
                                     std::pair{"longitudeSlider", &AppSettings::SaveLongitude}}) {
        bind(Find(name)->GetComponent<UiSlider>()->OnValueChanged().Bind(
            [&store, save = save](float v) { (store.*save)(static_cast<std::int32_t>(v)); }));
    }
    bind(Find("gyroSpeedSlider")->GetComponent<UiSlider>()->OnValueChanged().Bind([&store, targets](float v) {
        const auto s = static_cast<std::int32_t>(v);
        store.SaveGyroscopeSpeed(s);
        ApplyToScene(targets, SettingFor(&R::GyroscopeSpeed), s);
    }));
    auto animate = [this](const char* name) {
        ToggleAnim* anim = Find(name)->GetComponent<ToggleAnim>();
        return [anim](bool b) { anim->SetState(b); };
    };
    bind(toggle("gyroscopeToggle")->OnValueChanged().Bind([&store, a = animate("gyroscopeToggle")](bool b) {
        store.SaveGyroscope(b);
        a(b);
    }));
    bind(toggle("shakeToggle")->OnValueChanged().Bind([&store, a = animate("shakeToggle")](bool b) {
        store.SaveShakePhone(b);
        a(b);
    }));
    bind(
        toggle("randomToggle")->OnValueChanged().Bind([&store, targets, a = animate("randomToggle")](bool b) {
            store.SaveRandomStarsType(b);
            ApplyToScene(targets, SettingFor(&R::RandomStarsType), b);
            a(b);
        }));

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
    OnClick("resetButton", [this, &store] {
        store.ResetSettings();
        ShowStoredValues();
    });
    SceneObject* panel = Find("settingsPanel");
    OnClick("openSettingsButton", [&canvas, panel] {
        canvas.OnOpenWindow(panel);
        canvas.SetOpenSettingsButtonActive(false);
    });
    OnClick("closeSettingsButton", [&canvas, panel] {
        canvas.CloseALLWindows();
        canvas.OnCloseWindow(panel);
        canvas.SetOpenSettingsButtonActive(true);
    });
    struct WindowButtons {
        const char* window;
        const char* open;
        const char* close;
    };
    for (const WindowButtons& b : {WindowButtons{"colorsWindow", "openColorsButton", "closeColorsButton"},
                                   WindowButtons{"aboutWindow", "openAboutButton", "closeAboutButton"}}) {
        SceneObject* w = Find(b.window);
        OnClick(b.open, [&canvas, w] { canvas.OnOpenWindow(w); });
        OnClick(b.close, [&canvas, w] { canvas.OnCloseWindow(w); });
    }
}

void Overlay::OnTikTak(float f) {
    if (dial_) {
        dial_->OnTikTak(f);
    }
}

void Overlay::ShowStoredValues() {
    for (const char* name : {"starsDropdown", "fpsDropdown", "batteryFpsDropdown", "qualityDropdown",
                             "speedDropdown", "randomTimerDropdown"}) {
        SceneObject* o = Find(name);
        InitDropDown* binder = o->GetComponent<InitDropDown>();
        binder->UpdateValue(binder->value->Value());
    }
    Find("gyroSpeedSlider")
        ->GetComponent<UiSlider>()
        ->SetValueWithoutNotify(static_cast<float>(assets_.gyroscopeSpeed.Value()));
    for (const char* name : {"gyroscopeToggle", "shakeToggle", "randomToggle"}) {
        InitToggle* binder = Find(name)->GetComponent<InitToggle>();
        Find(name)->GetComponent<UiToggle>()->SetIsOnWithoutNotify(binder->value->Value());
        binder->SetStateAnim(binder->value->Value());
    }
    Find("settingsPanel")->GetComponent<PlacePicker>()->Show();
    for (const char* name : {"backgroundPicker", "color1Picker", "color2Picker"}) {
        UIColorRGB* picker = Find(name)->GetComponent<UIColorRGB>();
        picker->SetSliderData(picker->colorToSet->Value());
    }
}

SceneObject* Overlay::Find(std::string_view name) const {
    return root_->Find(name);
}

} // namespace stardrift
