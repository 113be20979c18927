/*
 * Runs small screen effects and helpers frame by frame: particle bursts, text typed out by
 * character, a spotlight mask, a shared loading indicator and list scrolling. Bursts and text
 * animations advance in Update from elapsed time. ParticleObserver polls its bursts until none is
 * alive, while TextEffectObserver hooks the text animator's completion and reports after a delay.
 * Delayed or stored callbacks hold handles, so an object destroyed in the meantime is skipped.
 */
#include "framework/ui/Observers.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFields.h"
#include "framework/core/DeferredCall.h"
#include "framework/ui/EffectQuality.h"

namespace Client::Framework {

void ParticleBurst::OnEnable() {
    if (playOnEnable) Play();
}

void ParticleBurst::Play() {
    auto* o = sceneObject();
    if (!o) return;
    // A replay removes the particles of the previous run first, as clearing the list alone would
    // leave their objects in the scene.
    for (auto& p : particles_)
        if (auto* obj = p.obj.get()) obj->Destroy();
    particles_.clear();
    if (!sprite) sprite = engine::Resources::LoadSprite("Sprites/UI/uiSheet#sparkle");
    // The quality setting decides how many of the requested particles are made. With none, alive_
    // stays false and an observer does not wait for this burst.
    const int spawned = EffectQuality::Particles(count);
    for (int i = 0; i < spawned; ++i) {
        auto obj = engine::SceneObject::NewDetached("Particle");
        obj->rect().sizeDelta = {size, size};
        auto* img = obj->AddComponent<engine::Image>();
        img->sprite = sprite;
        img->raycastTarget = false;
        obj->SetParent(o);
        // The circle is cut into equal slices with one particle placed at random in each, so the
        // burst spreads evenly. With 12 particles and a random value from 0 to 1, a slice is 30
        // degrees.
        float angle =
            6.2831853f * (static_cast<float>(i) + engine::Random::Value()) / static_cast<float>(std::max(1, spawned));
        // For random values from 0 to 1 this gives 60 to 100 percent of speed, so 156 to 260 at
        // the default.
        float v = speed * (0.6f + 0.4f * engine::Random::Value());
        particles_.push_back({obj->handle(), {std::cos(angle) * v, std::sin(angle) * v}});
    }
    age_ = 0;
    alive_ = spawned > 0;
}

void ParticleBurst::Update() {
    if (!alive_) return;
    float dt = engine::Time::deltaTime();
    age_ += dt;
    // Opacity falls in a straight line: at age 0.3 of a 0.6 second lifetime it is 0.5. The lower
    // bound avoids dividing by zero when lifetime is 0.
    float left = std::max(0.0f, 1 - age_ / std::max(lifetime, 1e-3f));
    for (auto& p : particles_) {
        auto* obj = p.obj.get();
        if (!obj) continue;
        obj->rect().anchoredPosition =
            obj->rect().anchoredPosition + engine::Vec2{p.velocity.x * dt, p.velocity.y * dt};
        if (auto* img = obj->GetComponent<engine::Image>()) img->color.a = left;
    }
    if (age_ < lifetime) return;
    for (auto& p : particles_)
        if (auto* obj = p.obj.get()) obj->Destroy();
    particles_.clear();
    alive_ = false;
}

void ParticleObserver::Collect() {
    // Rebuilt from nothing, so calling it from both Start and Completed does not list a burst
    // twice.
    systems_.clear();
    std::vector<ParticleBurst*> found;
    if (auto* o = sceneObject()) o->GetComponentsInChildren<ParticleBurst>(found, true);
    for (auto* s : found) systems_.push_back(s->handleAs<ParticleBurst>());
}

void ParticleObserver::Completed(std::function<void()> onCompleted) {
    onCompleted_ = std::move(onCompleted);
    active_ = true;
    // Looks again for bursts so that those added since Start are waited for too. A new call
    // replaces a callback that has not run yet.
    Collect();
}

void ParticleObserver::Update() {
    if (!active_ || systems_.empty()) return;
    // One living burst is enough to keep waiting. A destroyed burst, or one that has not been
    // played, counts as finished, so bursts should be playing before this check runs.
    for (auto& s : systems_)
        if (auto* p = s.get(); p && p->IsAlive()) return;
    active_ = false;
    // The state is cleared before the call, so the callback can register the next wait through
    // Completed without having it wiped afterwards.
    auto done = std::move(onCompleted_);
    onCompleted_ = nullptr;
    if (done) done();
}

std::string TextAnimator::Prefix(const std::string& text, int characters, int* total) {
    std::string out;
    int shown = 0;
    // Walks the whole text even past the limit, both to count the total and to keep later closing
    // tags. "<b>Hi</b>" with 1 character gives "<b>H</b>" and a total of 2.
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            auto close = text.find('>', i);
            // A "<" that is never closed is no tag and falls through to be counted as an ordinary
            // character.
            if (close != std::string::npos) {
                out.append(text, i, close - i + 1);
                i = close + 1;
                continue;
            }
        }
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The length of a UTF-8 character is read from its first byte, so a multi-byte character
        // is never split. An invalid first byte is taken as a single one.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // Keeps a character cut off at the end of the text from reading past it.
        len = std::min(len, text.size() - i);
        if (shown < characters) out.append(text, i, len);
        ++shown;
        i += len;
    }
    if (total) *total = shown;
    return out;
}

void TextAnimator::Play() {
    auto* t = GetComponent<engine::Text>();
    if (!t) return;
    // During a run the label holds only a prefix, so a restart keeps the full text saved earlier
    // instead of reading the label.
    if (!playing_) full_ = t->text;
    time_ = 0;
    playing_ = true;
    t->text = Prefix(full_, 0);
}

void TextAnimator::Skip() {
    if (!playing_) return;
    time_ = 1e9f;
    Update();
}

void TextAnimator::Update() {
    if (!playing_) return;
    auto* t = GetComponent<engine::Text>();
    if (!t) {
        playing_ = false;
        return;
    }
    time_ += engine::Time::deltaTime();
    int total = 0;
    // Counted from total elapsed time, so a slow frame reveals several characters: 0.5 seconds at
    // 24 per second gives 12.
    int n = static_cast<int>(time_ * charactersPerSecond);
    t->text = Prefix(full_, n, &total);
    if (n < total) return;
    // Cleared before the callback so that it can start the next text. An empty text completes on
    // the first Update.
    playing_ = false;
    if (onCompleted) onCompleted();
}

void TextEffectObserver::Play(std::function<void()> completed, float delay) {
    SetActive(true);
    onCompleted = std::move(completed);
    afterDelay = delay;
    auto* a = animator.get();
    // Falls back to an animator on the same object and remembers it for later calls.
    if (!a)
        if (auto* found = GetComponent<TextAnimator>()) {
            animator = found->handleAs<TextAnimator>();
            a = found;
        }
    // With nothing to animate, the completion path still runs, so the caller is told after the
    // delay.
    if (!a) {
        OnCompleted();
        return;
    }
    auto self = handleAs<TextEffectObserver>();
    a->onCompleted = [self] {
        if (auto* s = self.get()) s->OnCompleted();
    };
    a->Play();
}

void TextEffectObserver::OnCompleted() {
    auto self = handleAs<TextEffectObserver>();
    DeferredCall::CallWaitForSeconds(afterDelay, [self] {
        auto* s = self.get();
        if (!s) return;
        // A copy is taken because the callback may call Play again, which replaces onCompleted
        // while the old one is still running. Hiding comes first so that such a Play can show the
        // object again.
        auto done = s->onCompleted;
        s->SetActive(false);
        if (done) done();
    });
}

void MaskObserver::SetRect(const engine::Rect& rect) {
    // A side of zero would divide by zero below, so the previous uvRect stays.
    if (rect.w == 0 || rect.h == 0) return;
    // A smaller target gives a larger texture rectangle and so a smaller clear centre. A width of
    // 200 at x 0 gives w = 2 and x = -0.5, which keeps 0.5 in the middle.
    float w = ScreenClearSize / rect.w, h = ScreenClearSize / rect.h;
    float x = 0.5f - w / 2 - (w / 2) * (rect.x / 320) / 2;
    float y = 0.5f - h / 2 - (h / 2) * (rect.y / 320) / 2;
    uvRect = {x, y, w, h};
}

void LoadingContainer::SetActive(bool sw) {
    // Calls must come in pairs. Two loads raise the count to 2, the first release leaves 1 and the
    // indicator stays, and the second reaches 0 and hides it.
    count += sw ? 1 : -1;
    auto* o = cachedSceneObject();
    auto* first = o ? o->child(0) : nullptr;
    if (!first) return;
    if (sw)
        first->SetActive(true);
    else if (count <= 0)
        first->SetActive(false);
}

float ScrollContainer::PositionFor(int index) const {
    auto* content = rootContents.get();
    if (!content) return 1;
    float s = virtical ? content->rect().sizeDelta.y : content->rect().sizeDelta.x;
    // Uses the measured size when sizeDelta has no positive length to offer.
    if (s <= 0) s = virtical ? content->size().y : content->size().x;
    float n = static_cast<float>(content->childCount());
    float two = 2 * s;
    float v = 1;
    if (two > 0 && n > 0) {
        // With length 1000 and 10 children, item 3 gives (200 + 15) * 3 / 2000 = 0.3225, so the
        // position is 0.6775. A negative index or an empty list leaves it at 1.
        float e = ((two / n) + 15) * static_cast<float>(index) / two;
        if (e >= 0 && e <= 1) v = 1 - e;
    }
    return std::clamp(v, 0.0f, 1.0f);
}

void ScrollContainer::SetItemPosition(int index) {
    auto self = handleAs<ScrollContainer>();
    // The position is worked out when the delay ends, so it uses the children and size the list
    // has by then.
    DeferredCall::CallWaitForSeconds(0.2f, [self, index] {
        auto* s = self.get();
        if (!s) return;
        if (auto* sr = s->scrollRect.get()) sr->setVerticalNormalizedPosition(s->PositionFor(index));
    });
}

LUMIROSE_COMPONENT(ParticleBurst, "ParticleBurst") {
    t.base<SystemBehaviour>();
    t.field("sprite", &ParticleBurst::sprite);
    t.field("count", &ParticleBurst::count);
    t.field("lifetime", &ParticleBurst::lifetime);
    t.field("speed", &ParticleBurst::speed);
    t.field("size", &ParticleBurst::size);
    t.field("playOnEnable", &ParticleBurst::playOnEnable);
    t.op("Play", &ParticleBurst::Play);
}
LUMIROSE_COMPONENT(ParticleObserver, "ParticleObserver") { t.base<SystemBehaviour>(); }
LUMIROSE_COMPONENT(TextAnimator, "TextAnimator") {
    t.base<SystemBehaviour>();
    t.field("charactersPerSecond", &TextAnimator::charactersPerSecond);
    t.op("Play", &TextAnimator::Play);
    t.op("Skip", &TextAnimator::Skip);
}
LUMIROSE_COMPONENT(TextEffectObserver, "TextEffectObserver") {
    t.base<SystemBehaviour>();
    t.field("text", &TextEffectObserver::text);
    t.field("animator", &TextEffectObserver::animator);
    t.field("afterDelay", &TextEffectObserver::afterDelay);
}
LUMIROSE_COMPONENT(MaskObserver, "MaskObserver") { t.base<SystemBehaviour>(); }
LUMIROSE_COMPONENT(LoadingContainer, "LoadingContainer") { t.base<SystemBehaviour>(); }
LUMIROSE_COMPONENT(ScrollContainer, "ScrollContainer") {
    t.base<SystemBehaviour>();
    t.field("scrollRect", &ScrollContainer::scrollRect);
    t.field("rootContents", &ScrollContainer::rootContents);
    t.field("virtical", &ScrollContainer::virtical);
    t.op("SetItemPosition", &ScrollContainer::SetItemPosition);
}

}  // namespace Client::Framework
