/*
 * Times a fade and draws it over the full screen. StartFadeIn and StartFadeOut rewind the clock,
 * each OnFadeOut or OnFadeIn call moves it by one frame's time and turns the elapsed share into
 * fadeAlpha, and OnGUI draws with that alpha.
 */
#include "framework/scene/SceneTransition.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"

namespace Client::Framework {

void SceneTransition::StartFadeIn(float time) {
    // A negative time keeps the TargetTime already set.
    if (time >= 0) TargetTime = time;
    CurrentTime = 0;
}

void SceneTransition::StartFadeOut(float time) {
    if (time >= 0) TargetTime = time;
    CurrentTime = 0;
}

void ColorFadeTransition::Awake() {
    colorTexture = engine::Texture::Solid(32, 32, engine::Color::White(), "ColorFadeTransition");
}

float ColorFadeTransition::Step() {
    CurrentTime = std::min(CurrentTime + engine::Time::deltaTime(), TargetTime);
    // A zero TargetTime counts as finished at once, which also avoids dividing by zero.
    return TargetTime != 0 ? CurrentTime / TargetTime : 1.0f;
}

void ColorFadeTransition::OnFadeOut() {
    float r = Step();
    fadeAlpha = r < 0 ? 0 : std::clamp(r, 0.0f, 1.0f);
}

void ColorFadeTransition::OnFadeIn() {
    float r = Step();
    // Runs opposite to the fade-out: 0.125 s into a 0.5 s fade gives r 0.25 and alpha 0.75.
    fadeAlpha = r < 0 ? 1 : 1 - std::clamp(r, 0.0f, 1.0f);
}

void ColorFadeTransition::OnGUI() {
    if (fadeAlpha <= 0) return;
    engine::Color c = FadeColor;
    c.a = fadeAlpha;
    engine::Gui::DrawTexture(engine::Gui::FullScreen(), colorTexture.get(), c);
}

LUMIROSE_COMPONENT(SceneTransition, "SceneTransition") {
    t.base<SystemBehaviour>();
    t.field("TargetTime", &SceneTransition::TargetTime);
    t.field("CurrentTime", &SceneTransition::CurrentTime);
}

LUMIROSE_COMPONENT(ColorFadeTransition, "ColorFadeTransition") {
    t.base<SceneTransition>();
    t.field("FadeColor", &ColorFadeTransition::FadeColor);
    t.field("fadeAlpha", &ColorFadeTransition::fadeAlpha);
}

}  // namespace Client::Framework
