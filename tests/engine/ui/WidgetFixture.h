#pragma once
// Builders for widget tests: UI objects placed by hand on the 640 x 1136 canvas, a scroll view with a
// top-anchored content, and key presses with modifiers as SDL delivers them.
#include <SDL.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/core/EngineFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"

namespace widgettest {

using engine::RectTransform;
using engine::SceneObject;
using engine::Vec2;

// A rectangle whose top-left corner sits (x, yDown) from its parent's top-left corner.
inline RectTransform FromTopLeft(float x, float yDown, float w, float h) {
    RectTransform rt;
    rt.anchorMin = rt.anchorMax = {0, 1};
    rt.pivot = {0, 1};
    rt.anchoredPosition = {x, -yDown};
    rt.sizeDelta = {w, h};
    return rt;
}

// A rectangle centred on its parent's centre, moved by offset.
inline RectTransform Centred(Vec2 size, Vec2 offset = {0, 0}) {
    RectTransform rt;
    rt.sizeDelta = size;
    rt.anchoredPosition = offset;
    return rt;
}

inline RectTransform Filling() {
    RectTransform rt;
    rt.Stretch();
    return rt;
}

inline SceneObject* Child(SceneObject* parent, const std::string& name, const RectTransform& rt) {
    auto obj = SceneObject::NewDetached(name);
    obj->rect() = rt;
    SceneObject* raw = obj.get();
    parent->AddChild(std::move(obj));
    return raw;
}

inline SceneObject* Canvas() {
    auto root = SceneObject::New("Canvas");
    root->rect().Stretch();
    return root.get();
}

// A clickable card: an image and a button that counts its clicks.
inline engine::Button* Card(SceneObject* parent, const std::string& name, const RectTransform& rt, int* clicks) {
    SceneObject* obj = Child(parent, name, rt);
    obj->AddComponent<engine::Image>()->color = {0.9f, 0.5f, 0.7f, 1};
    auto* b = obj->AddComponent<engine::Button>();
    b->onClick.AddListener([clicks] { ++*clicks; }).Release();  // goes with the button
    return b;
}

// A 400 x 600 scroll view in the middle of the canvas (x 120..520, y 268..868) whose content is as
// wide as the view, pinned to its top and contentHeight tall.
struct ScrollView {
    SceneObject* view = nullptr;
    SceneObject* content = nullptr;
    engine::ScrollRect* scroll = nullptr;
    static constexpr float kLeft = 120, kTop = 868, kWidth = 400, kHeight = 600;
};

inline ScrollView MakeScrollView(float contentHeight, bool vertical = true, bool horizontal = false,
                                 float contentWidthExtra = 0) {
    ScrollView s;
    SceneObject* canvas = Canvas();
    s.view = Child(canvas, "Scroll", Centred({ScrollView::kWidth, ScrollView::kHeight}));
    s.view->AddComponent<engine::Image>()->color = {0.15f, 0.12f, 0.2f, 1};
    s.scroll = s.view->AddComponent<engine::ScrollRect>();
    RectTransform rt;
    rt.anchorMin = {0, 1};
    rt.anchorMax = {1, 1};
    rt.pivot = {0, 1};
    rt.sizeDelta = {contentWidthExtra, contentHeight};
    s.content = Child(s.view, "Content", rt);
    s.scroll->content = s.content->handle();
    s.scroll->vertical = vertical;
    s.scroll->horizontal = horizontal;
    return s;
}

inline SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, Uint16 mod) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

inline SDL_Event CompositionEvent(const std::string& text) {
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    std::strncpy(e.edit.text, text.c_str(), sizeof(e.edit.text) - 1);
    return e;
}

inline SDL_Event CommitEvent(const std::string& text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, text.c_str(), sizeof(e.text.text) - 1);
    return e;
}

// The engine test fixture plus key chords: the key goes down with its modifier in one frame and the
// modifier is let go in the next, as a keyboard would report it.
class WidgetTest : public enginetest::EngineTest {
protected:
    void Chord(SDL_Keycode sym, Uint16 mod) {
        NextFrameInput([=] { engine::Input::HandleEvent(KeyEvent(SDL_KEYDOWN, sym, mod)); });
        Frames(1);
        NextFrameInput([=] { engine::Input::HandleEvent(KeyEvent(SDL_KEYUP, sym, KMOD_NONE)); });
        Frames(1);
    }
    void Key(engine::Key k) {
        NextFrameInput([k] { engine::Input::InjectKey(k); });
        Frames(1);
    }
    void Type(const std::string& text) {
        NextFrameInput([text] { engine::Input::InjectText(text); });
        Frames(1);
    }
    void Wheel(Vec2 at, float notches) {
        NextFrameInput([=] {
            engine::Input::InjectPointerMove(at);
            engine::Input::InjectScroll(notches);
        });
        Frames(1);
    }
    // A finger drag from `from` by `by` in `steps` frames, then the release.
    void Drag(Vec2 from, Vec2 by, int steps) {
        Down(from);
        for (int i = 1; i <= steps; ++i) Move(from + by * (static_cast<float>(i) / static_cast<float>(steps)));
        Up(from + by);
    }
};

}  // namespace widgettest
