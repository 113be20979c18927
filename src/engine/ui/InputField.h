#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/EnumNames.h"
#include "engine/core/Events.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/ValueEvent.h"

namespace engine {

class InputField;

// Draws the caret, the selection and the underline of an IME composition for its field, above the text.
// Two of these sit beside the field's label: the selection behind it, the caret in front.
class InputCaret : public Graphic {
public:
    InputCaret() { raycastTarget = false; }
    Handle<InputField> field;
    bool selectionLayer = false;
    void Draw(DrawContext& ctx, const Placement& placement) override;
};

// A one-line text field: click to select it, then type. Keys: backspace, delete, left/right (with shift
// to select), home/end, ctrl+A/C/V/X, enter to submit. Text typed through an IME is shown underlined at
// the caret until it is committed.
class InputField : public Selectable, public IPointerClickHandler, public ISelectHandler, public CanvasModifier {
public:
    enum class ContentType { Standard = 0, IntegerNumber = 1, Alphanumeric = 2 };

    Handle<Text> textComponent;
    Handle<Graphic> placeholder;  // shown while the field is empty
    int characterLimit = 0;       // characters (not bytes); 0: no limit
    ContentType contentType = ContentType::Standard;
    float caretBlinkRate = 0.85f;  // blinks per second; 0 keeps the caret lit
    float caretWidth = 2.0f;
    Color caretColor{0.2f, 0.2f, 0.25f, 1};
    Color selectionColor{0.66f, 0.81f, 1.0f, 0.75f};
    bool readOnly = false;
    StringEvent onValueChanged;
    StringEvent onEndEdit;  // on enter, or when the field loses the selection

    [[nodiscard]] const std::string& text() const { return utf8_; }
    [[nodiscard]] const std::string& GetText() const { return utf8_; }
    void SetText(std::string value);
    void SetTextWithoutNotify(std::string value);
    // Selects the field as a click would.
    void ActivateInputField();
    void DeactivateInputField();
    [[nodiscard]] bool isFocused() const { return focused_; }
    [[nodiscard]] int caretPosition() const { return caret_; }
    void SetCaretPosition(int index);
    [[nodiscard]] int selectionAnchor() const { return anchor_; }
    [[nodiscard]] std::string selectedText() const;
    void SelectAll();
    // Whether the caret is drawn this frame (blinking).
    [[nodiscard]] bool caretVisible() const;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnPointerClick(PointerEvent& e) override;
    void OnSubmit() override { ActivateInputField(); }
    void OnSelect() override;
    void OnDeselect() override;
    // The field clips its text so a long entry never spills over its frame.
    [[nodiscard]] bool ClipsChildren() const override { return true; }

    // What the caret graphic draws, in the text box's local rectangle.
    struct CaretGeometry {
        bool caret = false;
        Rect caretRect;
        bool selection = false;
        Rect selectionRect;
        bool composition = false;
        Rect underline;
    };
    [[nodiscard]] CaretGeometry caretGeometry(const Rect& box) const;

private:
    void EnsureSetup();
    void ProcessKeys();
    void InsertText(const std::string& utf8);
    bool DeleteSelection();
    void MoveCaret(int to, bool extend);
    void Changed();
    void Submit();
    void RefreshDisplay();
    void KeepCaretInView();
    [[nodiscard]] bool Accepts(char32_t c, int at) const;
    [[nodiscard]] std::u32string displayed() const;  // the text with the composition at the caret
    [[nodiscard]] std::u32string visible() const;    // the part of it in the box
    [[nodiscard]] float advance(char32_t c) const;
    [[nodiscard]] float caretX(const std::u32string& shown, int index, float boxWidth) const;
    [[nodiscard]] float width(const std::u32string& s, int from, int to) const;
    [[nodiscard]] int IndexAt(Vec2 canvasPoint) const;
    [[nodiscard]] int selMin() const { return std::min(caret_, anchor_); }
    [[nodiscard]] int selMax() const { return std::max(caret_, anchor_); }

    std::u32string value_;
    std::string utf8_;
    int caret_ = 0, anchor_ = 0;
    bool focused_ = false;
    // Whether the caret has been put somewhere since the field gained focus (a tap, a key or typing).
    // Until then the caret stays at the end, also through the tap that a player makes on a field a
    // prompt focused for them, so what they type goes after the old text.
    bool caretChosen_ = false;
    bool setUp_ = false;
    float blink_ = 0;
    // A long entry shows the characters [viewStart_, viewEnd_) that fit in the box around the caret.
    int viewStart_ = 0, viewEnd_ = 0;
    std::u32string composition_;
    Handle<SceneObject> caretObject_, selectionObject_;
};

template <>
struct EnumNames<InputField::ContentType> {
    static constexpr EnumName<InputField::ContentType> table[] = {
        {InputField::ContentType::Standard, "Standard"},
        {InputField::ContentType::IntegerNumber, "IntegerNumber"},
        {InputField::ContentType::Alphanumeric, "Alphanumeric"}};
};

}  // namespace engine
