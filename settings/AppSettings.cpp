// AppSettings: see AppSettings.h. Loads and saves go through the context's preference store;
// the colour entries through the colour document.
#include "settings/AppSettings.h"

#include "platform/ColorDocument.h"
#include "platform/Context.h"
#include "scene/AppManager.h"

namespace stardrift {

AppSettings* AppSettings::ins = nullptr;

namespace {

constexpr float kGradientAlpha = 0.8f;

template <typename T, typename V> void Write(SharedVariable<T>* variable, V value) {
    if (variable) {
        variable->SetValue(value);
    }
}

Color WithGradientAlpha(const Color& c) {
    return {c.r, c.g, c.b, kGradientAlpha};
}

void InitSceneController() {
    if (AppManager::ins) {
        AppManager::ins->Init();
    }
}

} // namespace

void AppSettings::OnCreate() {
    instance_.Claim(*this);
}

void AppSettings::OnFirstFrame() {
    Init();
}

void AppSettings::OnDisable() {
    instance_.ReleaseIfDestroyed();
}

void AppSettings::OnDestroy() {
    instance_.ReleaseIfDestroyed();
}

// ---- loading ----

std::int32_t AppSettings::LoadInt(const std::string& key, std::int32_t def) {
    return Ctx().GetPrefs().GetInt(key + "int").value_or(def);
}

bool AppSettings::LoadBool(const std::string& key, bool def) {
    const auto text = Ctx().GetPrefs().GetString(key + "bool");
    return text ? *text == "1" : def;
}

AppSettings::ColorEntry AppSettings::ReadColorEntry(const std::string& key) {
    const auto text = Ctx().GetPrefs().GetString(key + "Color");
    if (!text) {
        return {ColorEntryState::Missing, {}};
    }
    const ColorDocumentRead read = ReadColorDocument(*text);
    if (!read.color) {
        Ctx().GetLog().Write("Error while loading: Read ERRORS-file.\n" + read.error);
        return {ColorEntryState::Broken, {}};
    }
    return {ColorEntryState::Loaded, *read.color};
}

Color AppSettings::LoadColor(const std::string& key, const Color& def) {
    const ColorEntry entry = ReadColorEntry(key);
    switch (entry.state) {
    case ColorEntryState::Missing:
        return def;
    case ColorEntryState::Loaded:
        return entry.color;
    case ColorEntryState::Broken:
        break;
    }
    return Color{0.0f, 0.0f, 0.0f, 0.0f};
}

Color AppSettings::LoadGradientColor(const std::string& key, const Color& current) {
    const ColorEntry entry = ReadColorEntry(key);
    return entry.state == ColorEntryState::Loaded ? entry.color : current;
}

void AppSettings::Init() {
    Write(S->fps, LoadInt(S->Fps, S->fpsDef));
    Write(S->graphicQuality, LoadInt(S->GraphicQuality, S->graphicQualityDef));
    Write(S->gyroscope, LoadBool(S->Gyroscope, S->gyroscopeDef));
    Write(S->gyroscopeSpeed, LoadInt(S->GyroscopeSpeed, S->gyroscopeSpeedDef));
    Write(S->randomTimer, LoadInt(S->RandomTimer, S->randomTimerDef));
    Write(S->rateCount, LoadInt(S->RateCount, S->rateCountDef));
    Write(S->randomStarsType, LoadBool(S->RandomStarsType, S->randomStarsTypeDef));
    Write(S->shakePhone, LoadBool(S->ShakePhone, S->shakePhoneDef));
    const Color backgroundDef = S->backgroundColorDef ? S->backgroundColorDef->Value() : Color{};
    Write(S->backgroundColor, LoadColor(S->BackgroundColor, backgroundDef));
    Write(S->useInRandom, LoadInt(S->UseInRandom, S->useInRandomDef));
    Write(S->starsType, LoadInt(S->StarsType, S->starsTypeDef));
    Write(S->speedCamera, LoadInt(S->SpeedCamera, S->speedCameraDef));
    // The gradient colours are shown in the scene, so a saved choice must survive a restart.
    if (S->color1) {
        S->color1->SetValue(LoadGradientColor(S->Color1, S->color1->Value()));
    }
    if (S->color2) {
        S->color2->SetValue(LoadGradientColor(S->Color2, S->color2->Value()));
    }
    InitSceneController();
}

void AppSettings::ResetSettings() {
    SaveFPS(S->fpsDef);
    SaveGraphicQuality(S->graphicQualityDef);
    SaveGyroscope(S->gyroscopeDef);
    SaveGyroscopeSpeed(S->gyroscopeSpeedDef);
    SaveRandomTimer(S->randomTimerDef);
    SaveRateCount(S->rateCountDef);
    SaveRandomStarsType(S->randomStarsTypeDef);
    SaveShakePhone(S->shakePhoneDef);
    SaveBackgroundColor(S->backgroundColorDef ? S->backgroundColorDef->Value() : Color{});
    SaveUseInRandom(S->useInRandomDef);
    SaveStarsType(S->starsTypeDef);
    SaveSpeedCamera(S->speedCameraDef);
    InitSceneController();
}

// ---- saving ----
// A failed write is kept in memory by the store, whose WriteStatus() tells whoever asks.

void AppSettings::StoreInt(const std::string& key, std::int32_t value) {
    (void)Ctx().GetPrefs().SetInt(key + "int", value);
}

void AppSettings::StoreBool(const std::string& key, bool value) {
    (void)Ctx().GetPrefs().SetString(key + "bool", value ? "1" : "0");
}

void AppSettings::StoreColor(const std::string& key, const Color& value) {
    (void)Ctx().GetPrefs().SetString(key + "Color", WriteColorDocument(value));
}

void AppSettings::SaveFPS(std::int32_t f) {
    Write(S->fps, f);
    StoreInt(S->Fps, f);
}

void AppSettings::SaveGraphicQuality(std::int32_t q) {
    Write(S->graphicQuality, q);
    StoreInt(S->GraphicQuality, q);
}

void AppSettings::SaveGyroscope(bool b) {
    Write(S->gyroscope, b);
    StoreBool(S->Gyroscope, b);
}

void AppSettings::SaveGyroscopeSpeed(std::int32_t s) {
    Write(S->gyroscopeSpeed, s);
    StoreInt(S->GyroscopeSpeed, s);
}

void AppSettings::SaveRandomTimer(std::int32_t t) {
    Write(S->randomTimer, t);
    StoreInt(S->RandomTimer, t);
}

void AppSettings::SaveRandomStarsType(bool b) {
    Write(S->randomStarsType, b);
    StoreBool(S->RandomStarsType, b);
}

void AppSettings::SaveShakePhone(bool b) {
    Write(S->shakePhone, b);
    StoreBool(S->ShakePhone, b);
}

void AppSettings::SaveUseInRandom(std::int32_t nr) {
    Write(S->useInRandom, nr);
    StoreInt(S->UseInRandom, nr);
}

void AppSettings::SaveStarsType(std::int32_t nr) {
    Write(S->starsType, nr);
    StoreInt(S->StarsType, nr);
}

void AppSettings::SaveStarsType() {
    StoreInt(S->StarsType, S->starsTypeDef);
}

void AppSettings::SaveSpeedCamera(std::int32_t nr) {
    Write(S->speedCamera, nr);
    StoreInt(S->SpeedCamera, nr);
}

void AppSettings::SaveBackgroundColor(const Color& c) {
    Write(S->backgroundColor, c);
    StoreColor(S->BackgroundColor, c);
}

void AppSettings::SaveBackgroundColor() {
    if (S->backgroundColor) {
        StoreColor(S->BackgroundColor, S->backgroundColor->Value());
    }
}

void AppSettings::SaveColor1(const Color& c) {
    const Color value = WithGradientAlpha(c);
    Write(S->color1, value);
    StoreColor(S->Color1, value);
}

void AppSettings::SaveColor1() {
    if (S->color1) {
        SaveColor1(S->color1->Value());
    }
}

void AppSettings::SaveColor2(const Color& c) {
    const Color value = WithGradientAlpha(c);
    Write(S->color2, value);
    StoreColor(S->Color2, value);
}

void AppSettings::SaveColor2() {
    if (S->color2) {
        SaveColor2(S->color2->Value());
    }
}

void AppSettings::SaveRateCount(std::int32_t i) {
    StoreInt(S->RateCount, i);
}

void AppSettings::SaveRateCount() {
    if (S->rateCount) {
        StoreInt(S->RateCount, S->rateCount->Value());
    }
}

} // namespace stardrift
