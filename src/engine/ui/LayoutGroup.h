#pragma once
#include <vector>

#include "engine/core/EnumNames.h"
#include "engine/core/Events.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Space kept free inside a layout's rectangle, in canvas units. In data: [left, right, top, bottom] or
// {"left": .., "right": .., "top": .., "bottom": ..}.
struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
    [[nodiscard]] float horizontal() const { return left + right; }
    [[nodiscard]] float vertical() const { return top + bottom; }
    constexpr bool operator==(const Padding&) const = default;
};

// Places the active children of its object. Children are measured from their top-left corner: the
// layout anchors each child to its parent's top-left, so rows stay put when a fitter grows the
// parent downwards.
class LayoutGroup : public Component, public LayoutController {
public:
    Padding padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // The size the children need with the current settings (padding included).
    [[nodiscard]] virtual Vec2 PreferredSize(SceneObject& self) = 0;
    // Lays out now (the canvas pass does this every frame before drawing the children).
    void ApplyLayout(SceneObject& self, const Placement& placement) override;
    void LayoutNow();

    // Active children, in sibling order.
    [[nodiscard]] static std::vector<SceneObject*> LayoutChildren(const SceneObject& self);
    // A child's current size inside a parent of the given size.
    [[nodiscard]] static Vec2 CurrentSize(const SceneObject& child, Vec2 parentSize);
    // What a child would like to be: a nested layout's preferred size, otherwise its current size.
    [[nodiscard]] static Vec2 PreferredSizeOf(SceneObject& child, Vec2 parentSize);
    // Puts a child's rectangle at (x, yDown) from the parent's top-left corner.
    static void Place(SceneObject& child, float x, float yDown, float w, float h);

protected:
    virtual void Arrange(SceneObject& self, Vec2 size) = 0;
    // Column 0..2 and row 0..2 of the alignment, as fractions 0, 0.5, 1.
    [[nodiscard]] float alignX() const { return static_cast<float>(static_cast<int>(childAlignment) % 3) * 0.5f; }
    [[nodiscard]] float alignY() const { return static_cast<float>(static_cast<int>(childAlignment) / 3) * 0.5f; }
};

// A row or a column of children with spacing between them.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false;  // set the children's widths (to their preferred size)
    bool childControlHeight = false;
    bool childForceExpandWidth = true;  // share the free space between the children
    bool childForceExpandHeight = true;

    [[nodiscard]] Vec2 PreferredSize(SceneObject& self) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool verticalAxis) : vertical_(verticalAxis) {}
    void Arrange(SceneObject& self, Vec2 size) override;

private:
    // Size of each child along and across the layout's axis before free space is shared.
    [[nodiscard]] Vec2 ChildSize(SceneObject& child, Vec2 parentSize) const;
    bool vertical_;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

// Cells of one size in rows, filled from the start corner along each row.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Constraint constraint = Constraint::FixedColumnCount;
    int constraintCount = 2;

    [[nodiscard]] Vec2 PreferredSize(SceneObject& self) override;
    // Columns used for n children in a rectangle of the given width.
    [[nodiscard]] int Columns(int n, float width) const;

protected:
    void Arrange(SceneObject& self, Vec2 size) override;
};

// Sizes its object to what its contents want: the layout group on the same object, or its text. A
// scroll view's content grows with its rows this way.
class ContentSizeFitter : public Component, public LayoutController {
public:
    enum class FitMode { Unconstrained = 0, PreferredSize = 1 };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void ApplyLayout(SceneObject& self, const Placement& placement) override { Fit(self); }
    // Resizes now; true when the size changed.
    bool Fit(SceneObject& self);

private:
    [[nodiscard]] float WantedWidth(SceneObject& self);
    [[nodiscard]] float WantedHeight(SceneObject& self);
    // A fitted label is measured again only when its text, size or width changes.
    std::string measuredText_;
    int measuredFont_ = 0;
    float measuredWidth_ = -1;
    float measuredHeight_ = 0;
};

template <>
struct EnumNames<GridLayoutGroup::Corner> {
    static constexpr EnumName<GridLayoutGroup::Corner> table[] = {{GridLayoutGroup::Corner::UpperLeft, "UpperLeft"},
                                                                  {GridLayoutGroup::Corner::UpperRight, "UpperRight"},
                                                                  {GridLayoutGroup::Corner::LowerLeft, "LowerLeft"},
                                                                  {GridLayoutGroup::Corner::LowerRight, "LowerRight"}};
};
template <>
struct EnumNames<GridLayoutGroup::Constraint> {
    static constexpr EnumName<GridLayoutGroup::Constraint> table[] = {
        {GridLayoutGroup::Constraint::Flexible, "Flexible"},
        {GridLayoutGroup::Constraint::FixedColumnCount, "FixedColumnCount"},
        {GridLayoutGroup::Constraint::FixedRowCount, "FixedRowCount"}};
};
template <>
struct EnumNames<ContentSizeFitter::FitMode> {
    static constexpr EnumName<ContentSizeFitter::FitMode> table[] = {
        {ContentSizeFitter::FitMode::Unconstrained, "Unconstrained"},
        {ContentSizeFitter::FitMode::PreferredSize, "PreferredSize"}};
};

}  // namespace engine
