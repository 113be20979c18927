/*
 * Keeps the text of a one-line entry twice: as code points in value_, which the caret and
 * selection indices count in, and as UTF-8 in utf8_, which readers and listeners get. While
 * focused, Update takes typed text and then the editing keys; LateUpdate scrolls the text under
 * the caret and writes the part in view to the label. The caret graphics then ask caretGeometry
 * for rectangles measured on that same part. Code that alters value_ must re-encode utf8_
 * afterwards, as Changed and SetTextWithoutNotify do. Focus starts in OnSelect and ends in
 * OnDeselect, which reports the finished text.
 */
#include "engine/ui/InputField.h"

#include <SDL.h>

#include <cmath>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TextRules.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiFields.h"

namespace engine {

namespace {
// Typed, pasted and prefilled text alike: a text that is not strict UTF-8 goes in not at all.
std::u32string decode(const std::string& utf8) {
    auto cps = TextRules::Decode(utf8);
    if (!cps) {
        Log::Warning("input: a text that is not valid UTF-8 was left out");
        // Callers go on with an empty string, so a bad prefill leaves the field empty and a bad
        // paste inserts nothing.
        return {};
    }
    return std::move(*cps);
}
std::string encode(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) out += EncodeUtf8(c);
    return out;
}
bool isAsciiAlnum(char32_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The canvas rectangle of the field in window pixels, for placing the IME candidate box.
void placeImeBox(Renderer& r, const Rect& canvas) {
    // Canvas y grows upward and SDL's logical y downward, so the top edge, canvas.y + canvas.h,
    // gives y0. If kCanvasHeight were 1000, a field at y 100 with height 50 would span logical y
    // 850 to 900.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    SDL_RenderLogicalToWindow(r.sdl(), canvas.x, kCanvasHeight - (canvas.y + canvas.h), &x0, &y0);
    SDL_RenderLogicalToWindow(r.sdl(), canvas.x + canvas.w, kCanvasHeight - canvas.y, &x1, &y1);
    SDL_Rect box{x0, y0, x1 - x0, y1 - y0};
    SDL_SetTextInputRect(&box);
    SDL_StartTextInput();
}
}  // namespace

void InputField::Awake() {
    Selectable::Awake();
    // Data may set the text before the limit or the content type; apply them now.
    SetTextWithoutNotify(utf8_);
}

// Tried again in LateUpdate until a label is found, so one that turns up late still gets its
// layers. setUp_ then keeps them from being made twice.
void InputField::EnsureSetup() {
    if (setUp_) return;
    // Without a label from the data, the first suitable Text below is taken. The placeholder is
    // passed over, because RefreshDisplay hides it as soon as there is text to show.
    if (!textComponent.get() && sceneObject()) {
        std::vector<Text*> texts;
        sceneObject()->GetComponentsInChildren<Text>(texts, true);
        for (auto* t : texts)
            if (t->sceneObject() != sceneObject() && static_cast<Graphic*>(t) != placeholder.get()) {
                textComponent = t->handleAs<Text>();
                break;
            }
    }
    Text* t = textComponent.get();
    if (!t) return;
    // Typed text is shown as typed: never translated, "<b>" is three characters, and the line never
    // wraps or shrinks (it scrolls under the caret).
    t->supportRichText = false;
    t->wrap = false;
    t->localize = false;
    t->fit = false;
    SceneObject* textObj = t->sceneObject();
    SceneObject* host = textObj->parent() ? textObj->parent() : sceneObject();
    // A layer takes the label's rect, so the box that Draw passes to caretGeometry is the box the
    // text is laid out in.
    auto makeLayer = [&](const char* name, bool selection) {
        auto layer = SceneObject::NewDetached(name);
        layer->rect() = textObj->rect();
        auto* g = layer->AddComponent<InputCaret>();
        g->field = handleAs<InputField>();
        g->selectionLayer = selection;
        // The handle has to be taken before the move, which hands the object over to the host.
        Handle<SceneObject> h = layer->handle();
        host->AddChild(std::move(layer));
        return h;
    };
    selectionObject_ = makeLayer("Selection", true);
    // Taking the label's own sibling index puts the selection before it, so the text is drawn over
    // the highlight.
    if (auto* sel = selectionObject_.get()) sel->SetSiblingIndex(textObj->siblingIndex());
    caretObject_ = makeLayer("Caret", false);
    setUp_ = true;
}

// Rebuilds value_ one character at a time, so Accepts judges each against what was let in before
// it. In an IntegerNumber field "1-2" becomes "12" and "--5" becomes "-5". Refused characters
// don't use up the limit. The caret ends after the text, with nothing selected.
void InputField::SetTextWithoutNotify(std::string value) {
    std::u32string in = decode(value);
    value_.clear();
    for (char32_t c : in) {
        if (characterLimit > 0 && static_cast<int>(value_.size()) >= characterLimit) break;
        if (Accepts(c, static_cast<int>(value_.size()))) value_.push_back(c);
    }
    utf8_ = encode(value_);
    caret_ = anchor_ = static_cast<int>(value_.size());
}

// Compares the filtered texts: setting "12x" on an integer field that holds "12" tells no
// listener.
void InputField::SetText(std::string value) {
    std::string before = utf8_;
    SetTextWithoutNotify(std::move(value));
    if (utf8_ != before) onValueChanged.Invoke(utf8_);
}

// at is the index that c would take; value_ is the text before c goes in, so the answer holds for
// that moment only.
bool InputField::Accepts(char32_t c, int at) const {
    if (TextRules::IsControl(c)) return false;  // C0, DEL, C1 and the line and paragraph separators
    switch (contentType) {
        case ContentType::Standard:
            return true;
        case ContentType::Alphanumeric:
            return isAsciiAlnum(c);
        case ContentType::IntegerNumber: {
            // With "-5" in the field and the caret at 0, a typed 3 would give "3-5", and a second
            // minus "--5"; both are refused.
            bool hasSign = !value_.empty() && value_[0] == '-';
            // Nothing goes in front of the sign.
            if (hasSign && at == 0) return false;
            if (c == '-') return at == 0;
            return c >= '0' && c <= '9';
        }
    }
    // Reached only if contentType holds a value outside the enum; nothing is accepted then.
    return false;
}

// Moving both ends together drops a selection. Restarting the blink lights the caret right after
// the move.
void InputField::SetCaretPosition(int index) {
    caret_ = anchor_ = std::clamp(index, 0, static_cast<int>(value_.size()));
    blink_ = 0;
}

std::string InputField::selectedText() const { return encode(value_.substr(selMin(), selMax() - selMin())); }

// The caret goes to the end, so shift+left afterwards shortens the selection from its right edge.
void InputField::SelectAll() {
    anchor_ = 0;
    caret_ = static_cast<int>(value_.size());
}

// blink_ * caretBlinkRate counts blinks, and the first half of each is lit. At 0.85 a blink lasts
// about 1.18 seconds, the first 0.59 of them lit.
bool InputField::caretVisible() const {
    if (!focused_) return false;
    if (caretBlinkRate <= 0) return true;
    return std::fmod(blink_ * caretBlinkRate, 1.0f) < 0.5f;
}

// With an event system the focus goes through its selection, so that its record and focused_
// agree. Without one the field focuses itself.
void InputField::ActivateInputField() {
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    if (auto* es = EventSystem::Current())
        es->SetSelected(sceneObject());
    else
        OnSelect();
}

// If clearing the selection has already led to OnDeselect, focused_ is false by the last check,
// and onEndEdit isn't fired a second time.
void InputField::DeactivateInputField() {
    if (!focused_) return;
    auto* es = EventSystem::Current();
    if (es && es->selected() == sceneObject()) es->SetSelected(nullptr);
    // The event system only tells active objects; a field being switched off ends its edit itself.
    if (focused_) OnDeselect();
}

// The click that brings focus leaves the caret at the end, because OnSelect has just cleared
// caretChosen_. A later click finds it set and moves the caret to the nearest gap between
// characters.
void InputField::OnPointerClick(PointerEvent& e) {
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    if (!focused_) ActivateInputField();
    if (!focused_) return;
    if (caretChosen_) SetCaretPosition(IndexAt(e.position));
    caretChosen_ = true;
}

// The early return keeps a repeated select from throwing the caret back to the end in the middle
// of an edit.
void InputField::OnSelect() {
    if (focused_) return;
    focused_ = true;
    caretChosen_ = false;
    SetCaretPosition(static_cast<int>(value_.size()));
    auto* eng = engine();
    Renderer* r = eng ? eng->renderer() : nullptr;
    if (r && !r->headless() && r->sdl() && sceneObject()) placeImeBox(*r, sceneObject()->screenRect());
}

// focused_ is cleared before the event, so a listener that deactivates the field returns at once
// instead of ending the edit again. An uncommitted composition is dropped and isn't part of the
// reported text.
void InputField::OnDeselect() {
    if (!focused_) return;
    focused_ = false;
    composition_.clear();
    anchor_ = caret_;
    onEndEdit.Invoke(utf8_);
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

void InputField::Submit() { DeactivateInputField(); }

// Call this after value_, caret_ and anchor_ are settled: listeners run inside it and may read or
// replace the text.
void InputField::Changed() {
    utf8_ = encode(value_);
    blink_ = 0;
    caretChosen_ = true;
    onValueChanged.Invoke(utf8_);
}

// Leaves the call to Changed to its callers, so InsertText can replace a selection and report it
// once. In "hello" with the caret at 1 and the anchor at 4, "ell" goes and both end at 1.
bool InputField::DeleteSelection() {
    if (caret_ == anchor_) return false;
    int a = selMin(), b = selMax();
    value_.erase(a, b - a);
    caret_ = anchor_ = a;
    return true;
}

// The selection goes before the limit is checked, so its room can be used again: with a limit of 5
// and all of "hello" selected, typing x gives "x".
void InputField::InsertText(const std::string& utf8) {
    if (readOnly || utf8.empty()) return;
    bool changed = DeleteSelection();
    bool controls = false;
    for (char32_t c : decode(utf8)) {
        if (characterLimit > 0 && static_cast<int>(value_.size()) >= characterLimit) break;
        controls = controls || TextRules::IsControl(c);
        // A refused character is skipped and the rest still goes in: "1a2" enters an integer field
        // as "12".
        if (!Accepts(c, caret_)) continue;
        value_.insert(value_.begin() + caret_, c);
        ++caret_;
        changed = true;
    }
    anchor_ = caret_;
    if (controls) Log::Info("input: control characters in the typed or pasted text were left out");
    // One event covers a whole paste, also when nothing but the selection was removed.
    if (changed) Changed();
}

// The clamp lets callers pass caret_ - 1 or caret_ + 1 without looking at the ends. With extend
// the anchor stays behind, and that is what makes or grows a selection.
void InputField::MoveCaret(int to, bool extend) {
    caret_ = std::clamp(to, 0, static_cast<int>(value_.size()));
    if (!extend) anchor_ = caret_;
    caretChosen_ = true;
    blink_ = 0;
}

// The order counts when several keys fall in one frame: clipboard and deletions first, then
// movement over the text they leave, and Enter last, so the edit ends with all of them included.
void InputField::ProcessKeys() {
    bool ctrl = Input::ctrlHeld(), shift = Input::shiftHeld();
    int len = static_cast<int>(value_.size());
    if (ctrl && Input::GetKeyDown(Key::A)) SelectAll();
    // With nothing selected, the clipboard keeps what it had.
    if (ctrl && (Input::GetKeyDown(Key::C) || Input::GetKeyDown(Key::X)) && caret_ != anchor_) {
        if (SDL_SetClipboardText(selectedText().c_str()) != 0)
            Log::Warning(std::string("clipboard: ") + SDL_GetError());
        // In a read-only field ctrl+X just copies.
        if (Input::GetKeyDown(Key::X) && !readOnly && DeleteSelection()) Changed();
    }
    if (ctrl && Input::GetKeyDown(Key::V) && !readOnly) {
        // SDL allocates this text and the caller must release it with SDL_free, so it is copied
        // first and then edited.
        if (char* clip = SDL_GetClipboardText()) {
            std::string pasted = clip;
            SDL_free(clip);
            // The field holds one line: a pasted line break becomes a space.
            for (auto& ch : pasted)
                if (ch == '\n' || ch == '\r' || ch == '\t') ch = ' ';
            // Without the swap, Accepts would refuse the line breaks as control characters and run
            // the words together. A "\r\n" gives two spaces, one for each byte.
            InsertText(pasted);
        }
    }
    if (Input::GetKeyDown(Key::Backspace) && !readOnly) {
        if (DeleteSelection())
            Changed();
        else if (caret_ > 0) {
            // The caret steps back first and then erases what it stands before: in "abc" with the
            // caret at 2, the b at index 1 goes. The anchor must follow, or a selection would
            // appear.
            value_.erase(--caret_, 1);
            anchor_ = caret_;
            Changed();
        }
    }
    if (Input::GetKeyDown(Key::Delete) && !readOnly) {
        if (DeleteSelection())
            Changed();
        else if (caret_ < static_cast<int>(value_.size())) {
            // DeleteSelection returned false, so caret and anchor agree here, and both stay where
            // they are.
            value_.erase(caret_, 1);
            Changed();
        }
    }
    // Read again because the edits above, or a listener they called, may have changed the length.
    len = static_cast<int>(value_.size());
    // Without shift, a selection collapses to its edge instead of moving by one: with 2 to 5
    // selected, left goes to 2 and right to 5.
    if (Input::GetKeyDown(Key::Left)) MoveCaret(caret_ != anchor_ && !shift ? selMin() : caret_ - 1, shift);
    if (Input::GetKeyDown(Key::Right)) MoveCaret(caret_ != anchor_ && !shift ? selMax() : caret_ + 1, shift);
    if (Input::GetKeyDown(Key::Home)) MoveCaret(0, shift);
    if (Input::GetKeyDown(Key::End)) MoveCaret(len, shift);
    if (Input::GetKeyDown(Key::Enter)) Submit();
}

void InputField::Update() {
    Selectable::Update();
    if (!focused_) return;
    blink_ += Time::unscaledDeltaTime();
    // Committed text first, then the editing keys of the same frame.
    InsertText(Input::textThisFrame());
    // A listener of onValueChanged may have ended the edit during the insert.
    if (!focused_) return;
    ProcessKeys();
    // Enter may have ended the edit just now; a composition kept after that would still be shown
    // in the label.
    composition_ = focused_ && !readOnly ? decode(Input::compositionText()) : std::u32string{};
}

// Runs for unfocused fields too, so text set from outside reaches the label.
void InputField::LateUpdate() {
    EnsureSetup();
    RefreshDisplay();
}

// For display and measuring only: the composition isn't in value_ until it arrives as typed text.
std::u32string InputField::displayed() const {
    if (composition_.empty()) return value_;
    std::u32string s = value_;
    s.insert(static_cast<size_t>(caret_), composition_);
    return s;
}

std::u32string InputField::visible() const {
    std::u32string all = displayed();
    // Clamped here as well, since the text may have become shorter after the view was last set.
    int from = std::clamp(viewStart_, 0, static_cast<int>(all.size()));
    int to = std::clamp(viewEnd_, from, static_cast<int>(all.size()));
    return all.substr(from, to - from);
}

void InputField::RefreshDisplay() {
    Text* t = textComponent.get();
    if (!t) return;
    // Must come before visible(), which cuts the text at the range set here.
    KeepCaretInView();
    std::string shown = encode(visible());
    if (t->text != shown) t->text = shown;
    if (Graphic* ph = placeholder.get()) {
        // A composition counts as content, so the placeholder makes way before anything is
        // committed.
        bool empty = value_.empty() && composition_.empty();
        if (ph->enabled() != empty) ph->setEnabled(empty);
    }
    for (auto* layer : {caretObject_.get(), selectionObject_.get()})
        if (layer) layer->rect() = t->sceneObject()->rect();
}

float InputField::width(const std::u32string& s, int from, int to) const {
    float w = 0;
    for (int i = std::max(0, from); i < to && i < static_cast<int>(s.size()); ++i) w += advance(s[i]);
    return w;
}

// Moves the view no further than needed, starting from its last place: left if the caret lies
// before it, otherwise right until the caret fits. With 10-pixel characters, 50 pixels of room and
// the caret after the last of 8 characters, start goes from 0 to 3 and the view is [3, 8).
void InputField::KeepCaretInView() {
    Text* t = textComponent.get();
    std::u32string all = displayed();
    int n = static_cast<int>(all.size());
    // Only a left-aligned entry scrolls; centred and right-aligned ones show everything, clipped.
    if (!t || static_cast<int>(t->alignment) % 3 != 0) {
        viewStart_ = 0;
        viewEnd_ = n;
        return;
    }
    // Room for the caret itself is kept back, so it still fits in the box after the last
    // character.
    float boxW = t->sceneObject()->size().x - caretWidth;
    int caret = std::clamp(caret_ + static_cast<int>(composition_.size()), 0, n);
    int start = std::clamp(viewStart_, 0, n);
    if (caret < start) start = caret;
    while (start < caret && width(all, start, caret) > boxW) ++start;
    // Use room that deleting freed up at the end to bring earlier characters back.
    while (start > 0 && width(all, start - 1, n) <= boxW) --start;
    int end = start;
    while (end < n && width(all, start, end + 1) <= boxW) ++end;
    viewStart_ = start;
    viewEnd_ = std::max(end, caret);
}

float InputField::advance(char32_t c) const {
    const Text* t = textComponent.get();
    if (!t) return 0;
    const GlyphInfo* g = FontLibrary::Get().Glyph(c, t->fontSize, t->bold);
    return g ? static_cast<float>(g->advance) : 0;
}

// Centred example: in a box of 100 with 10-pixel characters, "ab " has a line of 20 and starts at
// 40. Index 3 gives 40 + 30 = 70, so a typed trailing space still moves the caret though it
// doesn't shift the line.
float InputField::caretX(const std::u32string& shown, int index, float boxWidth) const {
    const Text* t = textComponent.get();
    if (!t) return 0;
    float before = 0, line = 0;
    size_t end = shown.size();
    // The label trims trailing spaces when it aligns a line; do the same so the caret sits on the glyphs.
    while (end > 0 && shown[end - 1] == U' ') --end;
    for (size_t i = 0; i < shown.size(); ++i) {
        float a = advance(shown[i]);
        if (static_cast<int>(i) < index) before += a;
        if (i < end) line += a;
    }
    // The remainder by 3 is the column: 0 left, 1 centre, 2 right. caretGeometry gets the row from
    // the quotient.
    int col = static_cast<int>(t->alignment) % 3;
    float x0 = col == 1 ? (boxWidth - line) / 2 : col == 2 ? boxWidth - line : 0;
    return x0 + before;
}

// Measures the distance to each gap in the visible part and takes the nearest, so a click on the
// right half of a character lands after it. The start of the view is added back at the end.
int InputField::IndexAt(Vec2 canvasPoint) const {
    const Text* t = textComponent.get();
    if (!t) return static_cast<int>(value_.size());
    Placement p = t->sceneObject()->placement();
    float x = p.world.inverse().apply(canvasPoint).x - p.rect.x;
    int from = std::clamp(viewStart_, 0, static_cast<int>(value_.size()));
    int to = std::clamp(viewEnd_, from, static_cast<int>(value_.size()));
    std::u32string shown = value_.substr(from, to - from);
    int best = 0;
    float bestDist = 1e30f;
    for (int i = 0; i <= static_cast<int>(shown.size()); ++i) {
        float d = std::fabs(caretX(shown, i, p.rect.w) - x);
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return from + best;
}

// Without focus or a label the flags all stay false and nothing is drawn.
InputField::CaretGeometry InputField::caretGeometry(const Rect& box) const {
    CaretGeometry g;
    const Text* t = textComponent.get();
    if (!t || !focused_) return g;
    float lineH = static_cast<float>(FontLibrary::Get().LineSkip(t->fontSize, t->bold));
    int row = static_cast<int>(t->alignment) / 3;
    // y grows upward here, so the line hangs down from the top of the box. A middle row 20 high in
    // a box 40 high at y 0 has its top at 30 and its bottom at 10.
    float fromTop = row == 0 ? 0 : row == 1 ? (box.h - lineH) / 2 : box.h - lineH;
    float top = box.y + box.h - fromTop, bottom = top - lineH;
    std::u32string shown = visible();
    int comp = static_cast<int>(composition_.size());
    // Indices into the whole text, measured in the part that is in the box.
    auto xAt = [&](int i) {
        // An index outside the view is pulled to its edge: with the view at [3, 8), a selection
        // from 0 to 5 is drawn from local 0 to 2.
        int local = std::clamp(i - viewStart_, 0, static_cast<int>(shown.size()));
        return box.x + caretX(shown, local, box.w);
    };

    g.caret = caretVisible();
    float cx = xAt(caret_ + comp);
    g.caretRect = {cx - caretWidth / 2, bottom, caretWidth, lineH};
    // The selection indices count in value_ alone and could be off in a text that has the
    // composition in it, so the underline takes precedence.
    if (comp > 0) {
        g.composition = true;
        float x0 = xAt(caret_), x1 = xAt(caret_ + comp);
        g.underline = {x0, bottom + 1, x1 - x0, 2};
    } else if (caret_ != anchor_) {
        g.selection = true;
        float x0 = xAt(selMin()), x1 = xAt(selMax());
        g.selectionRect = {x0, bottom, x1 - x0, lineH};
    }
    return g;
}

void InputCaret::Draw(DrawContext& ctx, const Placement& p) {
    InputField* f = field.get();
    if (!ctx.renderer || !f) return;
    auto g = f->caretGeometry(p.rect);
    // Both layers get the same geometry, and each blanks what the other one draws.
    if (selectionLayer) {
        g.caret = g.composition = false;
    } else {
        g.selection = false;
    }
    auto fill = [&](const Rect& r, Color c) {
        c.a *= ctx.alpha;
        if (r.w <= 0 || r.h <= 0 || c.a <= 0.001f) return;
        // Transforming the four corners one by one keeps the quad right under a rotated or scaled
        // parent.
        Vec2 corners[4] = {p.world.apply({r.x, r.y}), p.world.apply({r.x + r.w, r.y}), p.world.apply({r.x, r.y + r.h}),
                           p.world.apply({r.x + r.w, r.y + r.h})};
        ctx.renderer->FillQuad(corners, c);
    };
    if (g.selection) fill(g.selectionRect, f->selectionColor);
    // The underline takes the colour of the text above it, or the caret's while there is no label.
    Color ink = f->textComponent.get() ? f->textComponent->color : f->caretColor;
    if (g.composition) fill(g.underline, ink);
    if (g.caret) fill(g.caretRect, f->caretColor);
}

LUMIROSE_COMPONENT(InputField, "InputField") {
    t.base<Selectable>();
    t.field("textComponent", &InputField::textComponent);
    t.field("placeholder", &InputField::placeholder);
    t.field("characterLimit", &InputField::characterLimit);
    t.field("contentType", &InputField::contentType);
    // Goes through the setter rather than straight into a member, so value_, utf8_ and the caret
    // are set together.
    t.custom("text", [](InputField& f, const nlohmann::json& j, LoadContext& ctx) {
        std::string s;
        if (!FieldCodec<std::string>::Read(j, s, ctx)) return false;
        f.SetTextWithoutNotify(std::move(s));
        return true;
    });
    t.field("caretBlinkRate", &InputField::caretBlinkRate);
    t.field("caretWidth", &InputField::caretWidth);
    t.field("caretColor", &InputField::caretColor);
    t.field("selectionColor", &InputField::selectionColor);
    t.field("readOnly", &InputField::readOnly);
    t.field("onValueChanged", &InputField::onValueChanged);
    t.field("onEndEdit", &InputField::onEndEdit);
    t.op("SetText", &InputField::SetText);
    t.op("ActivateInputField", &InputField::ActivateInputField);
    t.op("DeactivateInputField", &InputField::DeactivateInputField);
    t.op("SelectAll", &InputField::SelectAll);
}

}  // namespace engine
