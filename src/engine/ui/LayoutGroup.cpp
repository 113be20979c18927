/*
 * Sizes and places the children of an object in rows, columns or grids, and fits objects to their
 * content. ApplyLayout lets a fitter on the same object settle the size first and then passes it
 * to the group's Arrange, which positions children through Place. PreferredSize answers the
 * reverse question, how large a group wants to be, for a parent group or a fitter, so nested
 * groups are measured from the inside out. The arithmetic runs from the top-left corner with y
 * down, and Place turns it into anchors and pivots.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Text.h"
#include "engine/ui/UiFields.h"

namespace engine {
namespace {

// Reaches an axis by number, 0 for x and 1 for y, so rows and columns can share one calculation.
float& at(Vec2& v, int i) { return i == 0 ? v.x : v.y; }
float at(const Vec2& v, int i) { return i == 0 ? v.x : v.y; }

// A disabled group counts as none, and its object is then measured like a plain one.
LayoutGroup* activeLayout(const SceneObject& obj) {
    auto* g = obj.GetComponent<LayoutGroup>();
    return g && g->enabled() ? g : nullptr;
}

}  // namespace

bool FieldCodec<Padding>::Read(const nlohmann::json& j, Padding& out, LoadContext& ctx) {
    if (j.is_array() && j.size() == 4 && std::all_of(j.begin(), j.end(), [](auto& v) { return v.is_number(); })) {
        out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
        return true;
    }
    if (j.is_object()) {
        // Sides that aren't named keep the defaults of Padding. out is written after the whole
        // object has been read, so a bad key leaves it as it was.
        Padding p;
        for (auto it = j.begin(); it != j.end(); ++it) {
            float* slot = it.key() == "left"     ? &p.left
                          : it.key() == "right"  ? &p.right
                          : it.key() == "top"    ? &p.top
                          : it.key() == "bottom" ? &p.bottom
                                                 : nullptr;
            if (!slot || !it.value().is_number()) {
                ctx.Fail("padding takes numbers for left, right, top and bottom");
                return false;
            }
            *slot = it.value().get<float>();
        }
        out = p;
        return true;
    }
    ctx.Fail("expected padding as [left, right, top, bottom]");
    return false;
}

// Inactive and destroyed children take neither a slot nor spacing, so the others close up.
std::vector<SceneObject*> LayoutGroup::LayoutChildren(const SceneObject& self) {
    std::vector<SceneObject*> out;
    out.reserve(self.childCount());
    for (auto& ch : self.children())
        if (ch->activeSelf() && !ch->destroyed()) out.push_back(ch.get());
    return out;
}

// The anchors' share of the parent plus sizeDelta: anchors from 0 to 1 with a sizeDelta of -20 in
// a parent 200 wide give 180. The parent size is passed in so that a size just fitted can be used.
Vec2 LayoutGroup::CurrentSize(const SceneObject& child, Vec2 parentSize) {
    const RectTransform& rt = child.rect();
    return {(rt.anchorMax.x - rt.anchorMin.x) * parentSize.x + rt.sizeDelta.x,
            (rt.anchorMax.y - rt.anchorMin.y) * parentSize.y + rt.sizeDelta.y};
}

// A nested group is asked what its content needs; other children, labels included, count with the
// size they have.
Vec2 LayoutGroup::PreferredSizeOf(SceneObject& child, Vec2 parentSize) {
    if (auto* g = activeLayout(child)) return g->PreferredSize(child);
    return CurrentSize(child, parentSize);
}

// Overwrites the child's anchors with the parent's top-left corner, then offsets by the pivot.
// With a centred pivot, x 10, yDown 20 and a size of 100 by 40, the position becomes (60, -40).
void LayoutGroup::Place(SceneObject& child, float x, float yDown, float w, float h) {
    RectTransform& rt = child.rect();
    rt.anchorMin = rt.anchorMax = {0, 1};
    rt.sizeDelta = {w, h};
    rt.anchoredPosition = {x + rt.pivot.x * w, -(yDown + (1 - rt.pivot.y) * h)};
}

void LayoutGroup::ApplyLayout(SceneObject& self, const Placement& placement) {
    Vec2 size{placement.rect.w, placement.rect.h};
    // A fitter on the same object sizes it first, whatever the order of the components.
    if (auto* fitter = self.GetComponent<ContentSizeFitter>(); fitter && fitter->enabled()) {
        // placement was worked out before the fit, so the change in sizeDelta is added to it: a
        // width of 200 that the fitter grows by 30 is arranged as 230.
        Vec2 before = self.rect().sizeDelta;
        fitter->Fit(self);
        size = size + (self.rect().sizeDelta - before);
    }
    Arrange(self, size);
}

void LayoutGroup::LayoutNow() {
    if (SceneObject* obj = sceneObject()) ApplyLayout(*obj, obj->placement());
}

// ---- rows and columns ----

Vec2 HorizontalOrVerticalLayoutGroup::ChildSize(SceneObject& child, Vec2 parentSize) const {
    Vec2 current = CurrentSize(child, parentSize);
    // Returning here spares measuring a nested group whose answer wouldn't be used on either axis.
    if (!childControlWidth && !childControlHeight) return current;
    Vec2 preferred = PreferredSizeOf(child, parentSize);
    return {childControlWidth ? preferred.x : current.x, childControlHeight ? preferred.y : current.y};
}

// Adds up the children along the line and takes the largest across it. Three children 50 wide with
// spacing 10 and padding of 5 on both sides want 150 + 20 + 10 = 180.
Vec2 HorizontalOrVerticalLayoutGroup::PreferredSize(SceneObject& self) {
    Vec2 size = self.size();
    int main = vertical_ ? 1 : 0, cross = 1 - main;
    Vec2 out;
    auto kids = LayoutChildren(self);
    for (auto* ch : kids) {
        Vec2 s = ChildSize(*ch, size);
        at(out, main) += at(s, main);
        at(out, cross) = std::max(at(out, cross), at(s, cross));
    }
    if (!kids.empty()) at(out, main) += spacing * static_cast<float>(kids.size() - 1);
    return {out.x + padding.horizontal(), out.y + padding.vertical()};
}

// Measures all children before placing the first, because the space left over decides where the
// line starts and how wide its slots are.
void HorizontalOrVerticalLayoutGroup::Arrange(SceneObject& self, Vec2 size) {
    auto kids = LayoutChildren(self);
    if (kids.empty()) return;
    int main = vertical_ ? 1 : 0, cross = 1 - main;
    Vec2 inner{size.x - padding.horizontal(), size.y - padding.vertical()};
    Vec2 start{padding.left, padding.top};  // from the top-left, y down
    bool controlMain = vertical_ ? childControlHeight : childControlWidth;
    bool controlCross = vertical_ ? childControlWidth : childControlHeight;
    bool expandMain = vertical_ ? childForceExpandHeight : childForceExpandWidth;
    bool expandCross = vertical_ ? childForceExpandWidth : childForceExpandHeight;
    float alignMain = vertical_ ? alignY() : alignX(), alignCross = vertical_ ? alignX() : alignY();

    std::vector<Vec2> sizes;
    sizes.reserve(kids.size());
    float total = spacing * static_cast<float>(kids.size() - 1);
    for (auto* ch : kids) {
        sizes.push_back(ChildSize(*ch, size));
        total += at(sizes.back(), main);
    }
    // Negative when the children need more than there is. Nothing is shared out then, and the
    // alignment decides on which side they stick out.
    float free = at(inner, main) - total;
    // Expanding shares the free space out as equal slots; otherwise the block of children is aligned.
    float slotExtra = expandMain && free > 0 ? free / static_cast<float>(kids.size()) : 0;
    float pos = at(start, main) + (slotExtra > 0 ? 0 : free * alignMain);

    // With 300 inside, two children of 100 and spacing 20, 80 is free. Expanding gives slots of
    // 140 that start at 0 and 160, counted from the padding.
    for (size_t i = 0; i < kids.size(); ++i) {
        Vec2 s = sizes[i];
        float slot = at(s, main) + slotExtra;
        float childMain = controlMain ? slot : at(s, main);
        // Across the line a child fills the space only with both control and expand. Along it
        // control alone hands over the slot, which is larger than the child just when expanding
        // found free space.
        float childCross = controlCross && expandCross ? at(inner, cross) : at(s, cross);
        Vec2 p, wh;
        // Zero for a controlled child, which fills its slot; another is aligned inside it, so a
        // child of 100 in a slot of 140 with a share of 0.5 starts 20 in.
        at(p, main) = pos + (slot - childMain) * alignMain;
        at(p, cross) = at(start, cross) + (at(inner, cross) - childCross) * alignCross;
        at(wh, main) = childMain;
        at(wh, cross) = childCross;
        Place(*kids[i], p.x, p.y, wh.x, wh.y);
        pos += slot + spacing;
    }
}

// ---- grid ----

int GridLayoutGroup::Columns(int n, float width) const {
    // A count below 1 is read as 1, which keeps the division below and those by the column number
    // from dividing by zero.
    int count = std::max(1, constraintCount);
    switch (constraint) {
        case Constraint::FixedColumnCount:
            return count;
        case Constraint::FixedRowCount:
            // Rounds up so that the children fit in the wanted rows: 7 children in 2 rows need 4
            // columns.
            return std::max(1, (n + count - 1) / count);
        case Constraint::Flexible: {
            float step = cellSize.x + spacing.x;
            if (step <= 0) return 1;
            // n columns have n - 1 gaps, so one spacing is added before dividing by the step. A
            // width of 320 without padding, with cells of 100 and spacing 10, gives 330 / 110 = 3.
            // The small addition keeps a rounding error from losing a column that just fits.
            return std::max(1,
                            static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) / step)));
        }
    }
    return 1;
}

// Counts the full number of columns for the width, even if the children don't fill the first row,
// while Arrange aligns the block by the columns in use.
Vec2 GridLayoutGroup::PreferredSize(SceneObject& self) {
    int n = static_cast<int>(LayoutChildren(self).size());
    int cols = Columns(n, self.size().x);
    int rows = n == 0 ? 0 : (n + cols - 1) / cols;
    // The test for zero keeps an empty grid from getting a negative gap; its height is then just
    // the padding.
    auto span = [](int count, float cell, float gap) { return count <= 0 ? 0.0f : count * cell + (count - 1) * gap; };
    return {padding.horizontal() + span(cols, cellSize.x, spacing.x),
            padding.vertical() + span(rows, cellSize.y, spacing.y)};
}

void GridLayoutGroup::Arrange(SceneObject& self, Vec2 size) {
    auto kids = LayoutChildren(self);
    if (kids.empty()) return;
    int n = static_cast<int>(kids.size());
    int cols = Columns(n, size.x);
    int rows = (n + cols - 1) / cols;
    // The block of cells is as wide as its fullest row.
    int usedCols = std::min(cols, n);
    float blockW = usedCols * cellSize.x + (usedCols - 1) * spacing.x;
    float blockH = rows * cellSize.y + (rows - 1) * spacing.y;
    float x0 = padding.left + (size.x - padding.horizontal() - blockW) * alignX();
    float y0 = padding.top + (size.y - padding.vertical() - blockH) * alignY();
    // The corner mirrors the finished cells; children still run along rows. With 5 children in 3
    // columns from the right, child 3 is first in the second row and moves from column 0 to column
    // 2.
    bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    for (int i = 0; i < n; ++i) {
        int col = i % cols, row = i / cols;
        if (fromRight) col = usedCols - 1 - col;
        if (fromBottom) row = rows - 1 - row;
        Place(*kids[i], x0 + col * (cellSize.x + spacing.x), y0 + row * (cellSize.y + spacing.y), cellSize.x,
              cellSize.y);
    }
}

// ---- fitter ----

float ContentSizeFitter::WantedWidth(SceneObject& self) {
    // A group goes before a label on the same object. With neither, the present width is returned
    // and the fit leaves it alone.
    if (auto* g = activeLayout(self)) return g->PreferredSize(self).x;
    if (auto* t = self.GetComponent<Text>()) return t->preferredWidth();
    return self.size().x;
}

float ContentSizeFitter::WantedHeight(SceneObject& self) {
    if (auto* g = activeLayout(self)) return g->PreferredSize(self).y;
    if (auto* t = self.GetComponent<Text>()) {
        float width = self.size().x;
        // A label's height can depend on its width through wrapping, so the last result is kept
        // along with the text, font size and width it was measured for. A change in one of these
        // three brings a new measurement.
        if (t->text != measuredText_ || t->fontSize != measuredFont_ || width != measuredWidth_) {
            measuredHeight_ = t->preferredHeight();
            measuredText_ = t->text;
            measuredFont_ = t->fontSize;
            measuredWidth_ = width;
        }
        return measuredHeight_;
    }
    return self.size().y;
}

bool ContentSizeFitter::Fit(SceneObject& self) {
    RectTransform& rt = self.rect();
    Vec2 before = rt.sizeDelta;
    // With stretched anchors the size is the anchors' span plus sizeDelta, so the span is taken off.
    auto setSize = [&](int axis, float want) {
        // Anchors from 0 to 1 in a parent 400 wide and a wanted width of 150 give a sizeDelta of
        // -250. With the anchors together, the span is 0 and the parent isn't looked up.
        float span = at(rt.anchorMax, axis) - at(rt.anchorMin, axis);
        float parent = span != 0 ? at(Vec2{self.parentRect().w, self.parentRect().h}, axis) : 0;
        at(rt.sizeDelta, axis) = want - span * parent;
    };
    // Width goes first, because WantedHeight measures a label at the width the object has by then.
    if (horizontalFit == FitMode::PreferredSize) setSize(0, WantedWidth(self));
    if (verticalFit == FitMode::PreferredSize) setSize(1, WantedHeight(self));
    // Tells the caller whether this call changed the size.
    return !(rt.sizeDelta == before);
}

// ---- registration ----

LUMIROSE_COMPONENT(LayoutGroup, "LayoutGroup") {
    t.field("padding", &LayoutGroup::padding);
    t.field("childAlignment", &LayoutGroup::childAlignment);
    t.op("LayoutNow", &LayoutGroup::LayoutNow);
}

LUMIROSE_COMPONENT(HorizontalOrVerticalLayoutGroup, "HorizontalOrVerticalLayoutGroup") {
    t.base<LayoutGroup>();
    t.field("spacing", &HorizontalOrVerticalLayoutGroup::spacing);
    t.field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth);
    t.field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight);
    t.field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth);
    t.field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight);
}

// This and the horizontal group add no fields of their own; what data can set is registered on
// their shared base.
LUMIROSE_COMPONENT(VerticalLayoutGroup, "VerticalLayoutGroup") { t.base<HorizontalOrVerticalLayoutGroup>(); }
LUMIROSE_COMPONENT(HorizontalLayoutGroup, "HorizontalLayoutGroup") { t.base<HorizontalOrVerticalLayoutGroup>(); }

LUMIROSE_COMPONENT(GridLayoutGroup, "GridLayoutGroup") {
    t.base<LayoutGroup>();
    t.field("cellSize", &GridLayoutGroup::cellSize);
    t.field("spacing", &GridLayoutGroup::spacing);
    t.field("startCorner", &GridLayoutGroup::startCorner);
    t.field("constraint", &GridLayoutGroup::constraint);
    t.field("constraintCount", &GridLayoutGroup::constraintCount);
    // A count below 1 is stored as given; Columns reads it as 1.
    t.opFn("SetConstraintCount", [](GridLayoutGroup& g, const CallArg& a) { g.constraintCount = a.asInt(); });
}

LUMIROSE_COMPONENT(ContentSizeFitter, "ContentSizeFitter") {
    t.field("horizontalFit", &ContentSizeFitter::horizontalFit);
    t.field("verticalFit", &ContentSizeFitter::verticalFit);
}

}  // namespace engine
