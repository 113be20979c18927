/*
 * Colours labels and images, and in some classes switches presses, to match a button's or tab's
 * state. ButtonObserver and TabButton change only when SetActive is called; the other classes also
 * compare the button's interactable flag with applied_ in Update and repaint on a difference.
 * applied_ starts at -1, which equals neither 0 nor 1, so the first comparison with a button
 * present always paints.
 */
#include "framework/ui/ButtonLooks.h"

#include "engine/core/Registry.h"
#include "engine/ui/UiFields.h"

namespace Client::Framework {
namespace {
template <class T>
std::vector<T*> below(engine::SceneObject* o) {
    std::vector<T*> out;
    if (o) o->GetComponentsInChildren<T>(out, true);
    return out;
}
engine::Color look(bool active, engine::Color on, engine::Color off) { return active ? on : off; }
}  // namespace

// Does not call the base SetActive: the object stays as it is and only its button, image hits and
// labels change.
void ButtonObserver::SetActive(bool active) {
    auto* o = cachedSceneObject();
    if (!o) return;
    if (auto* b = o->GetComponent<engine::Button>()) b->interactable = active;
    if (auto* img = o->GetComponent<engine::Image>()) img->raycastTarget = active;
    if (textEffective)
        for (auto* t : below<engine::Text>(o)) t->color = look(active, enableColor, disableColor);
}

void ButtonInteractObserver::SetActive(bool active) {
    auto* o = cachedSceneObject();
    if (!o) return;
    auto* own = o->GetComponent<engine::Image>();
    if (own) own->raycastTarget = active;
    for (auto* t : below<engine::Text>(o)) t->color = look(active, enableColor, disableColor);
    for (auto* i : below<engine::Image>(o)) i->color = look(active, enableColor, disableColor);
    // Written back so that Update agrees with applied_. Without it, SetActive(false) on a
    // pressable button would leave applied_ at 0 against a flag of 1, and the next Update would
    // undo the grey.
    if (auto* b = o->GetComponent<engine::Button>()) b->interactable = active;
    applied_ = active ? 1 : 0;
}

void ButtonInteractObserver::Start() {
    auto* b = GetComponent<engine::Button>();
    if (b) SetActive(b->interactable);
}

void ButtonInteractObserver::Update() {
    auto* b = GetComponent<engine::Button>();
    if (b && applied_ != (b->interactable ? 1 : 0)) SetActive(b->interactable);
}

// Leaves the button itself alone, so with a button on the same object the flag wins: after
// SetActive(false) on a pressable one, applied_ is 0, the flag gives 1, and the next Update paints
// enableColor again.
void ButtonText::SetActive(bool active) {
    auto c = look(active, enableColor, disableColor);
    // The object's own text is used only when the list is empty, not when its handles resolve to
    // nothing.
    if (textList.empty()) {
        if (auto* t = GetComponent<engine::Text>()) t->color = c;
    }
    for (auto& h : textList)
        if (auto* t = h.get()) t->color = c;
    applied_ = active ? 1 : 0;
}

void ButtonText::Start() {
    if (auto* b = GetComponent<engine::Button>()) SetActive(b->interactable);
}

void ButtonText::Update() {
    auto* b = GetComponent<engine::Button>();
    if (b && applied_ != (b->interactable ? 1 : 0)) SetActive(b->interactable);
}

// Paints at once through the same comparison, as applied_ is still -1.
void ButtonChildObject::Start() { Update(); }

void ButtonChildObject::Update() {
    // The parent is read anew each time, so moving the object under another button is picked up at
    // the next Update.
    auto* o = sceneObject();
    auto* parent = o ? o->parent() : nullptr;
    auto* b = parent ? parent->GetComponent<engine::Button>() : nullptr;
    if (!b) return;
    int state = b->interactable ? 1 : 0;
    if (state == applied_) return;
    // Recorded before the image is looked up, so an image added later keeps its colour until the
    // state next changes.
    applied_ = state;
    if (auto* img = GetComponent<engine::Image>()) img->color = look(state == 1, enableColor, disableColor);
}

void TabButton::SetActive(bool active) {
    // Without enableButtonTexture the sprite stays as it is, and only the tints tell the tabs
    // apart.
    if (auto* bi = _buttonImage.get(); bi && enableButtonTexture)
        bi->sprite = active ? enableButtonTexture : unableButtonTexture;
    // The image uses fixed white and half grey; enableColor and disableColor apply to the labels
    // alone.
    if (auto* i = _image.get()) i->color = look(active, engine::Color::White(), {0.5f, 0.5f, 0.5f, 1});
    for (auto& h : _textList)
        if (auto* t = h.get()) t->color = look(active, enableColor, disableColor);
}

LUMIROSE_COMPONENT(ButtonObserver, "ButtonObserver") {
    t.base<SystemBehaviour>();
    t.field("textEffective", &ButtonObserver::textEffective);
    t.field("enableColor", &ButtonObserver::enableColor);
}
LUMIROSE_COMPONENT(ButtonInteractObserver, "ButtonInteractObserver") {
    t.base<SystemBehaviour>();
    t.field("enableColor", &ButtonInteractObserver::enableColor);
}
LUMIROSE_COMPONENT(ButtonText, "ButtonText") {
    t.base<SystemBehaviour>();
    t.field("textList", &ButtonText::textList);
    t.field("enableColor", &ButtonText::enableColor);
}
// Neither colour is registered here, while the other classes register enableColor.
LUMIROSE_COMPONENT(ButtonChildObject, "ButtonChildObject") { t.base<SystemBehaviour>(); }
LUMIROSE_COMPONENT(TabButton, "TabButton") {
    t.base<SystemBehaviour>();
    t.field("_buttonImage", &TabButton::_buttonImage);
    t.field("_image", &TabButton::_image);
    t.field("_textList", &TabButton::_textList);
    t.field("enableButtonTexture", &TabButton::enableButtonTexture);
    t.field("unableButtonTexture", &TabButton::unableButtonTexture);
    t.field("enableColor", &TabButton::enableColor);
}

}  // namespace Client::Framework
