#include <algorithm>

#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenCore.h"

namespace engine {
namespace detail {

// A timeline of tweens and calls. Each frame the sequence puts its playhead at a time and walks the
// items in time order (backwards when a yoyo loop runs it back): every tween the playhead has reached
// is put at its own local time, so an item that ends exactly where the next one starts hands over
// without losing or doubling a moment, and a big step finishes the earlier items before the later
// ones begin.
class SequenceCore final : public TweenCore {
public:
    struct Item {
        double start = 0;
        Tween tween;
        std::function<void()> callback;
        bool isCallback = false;
        bool called = false;  // the call was made on the way forward in this pass
    };

    [[nodiscard]] std::unique_ptr<TweenCore> Clone() const override { return std::make_unique<SequenceCore>(*this); }
    [[nodiscard]] double Duration() const override { return duration; }

    bool Apply(const Progress& p, StepContext& ctx) override {
        double t = p.linear ? p.time : std::clamp(p.eased, 0.0, 1.0) * duration;
        bool forward = t >= lastTime_;
        lastTime_ = t;
        if (forward) {
            for (auto& item : items) {
                if (!Visit(item, t, true, ctx)) return false;
                if (ctx.stopped()) return true;
            }
        } else {
            for (auto it = items.rbegin(); it != items.rend(); ++it) {
                if (!Visit(*it, t, false, ctx)) return false;
                if (ctx.stopped()) return true;
            }
        }
        return true;
    }

    void BeginPass() override { Rewind(); }

    void Rewind() override {
        // Latest first, so the earliest tween of a property has the last word on its start value.
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            it->called = false;
            if (!it->isCallback && it->tween.entered()) it->tween.Rewind();
        }
        lastTime_ = 0;
    }

    void Reset() override {
        for (auto& item : items) {
            item.called = false;
            if (!item.isCallback) item.tween.ResetProgress();
        }
        lastTime_ = 0;
    }

    // A sequence ends with the first of its tweens that loses its target.
    [[nodiscard]] bool Alive() const override {
        for (auto& item : items)
            if (!item.isCallback && !item.tween.Alive()) return false;
        return true;
    }

    void Add(double start, Item item) {
        item.start = start;
        auto at =
            std::upper_bound(items.begin(), items.end(), start, [](double s, const Item& i) { return s < i.start; });
        items.insert(at, std::move(item));
        lastStart = start;
    }

    void Shift(double by) {
        for (auto& item : items) item.start += by;
        duration += by;
        lastStart += by;
    }

    std::vector<Item> items;
    double duration = 0;
    double lastStart = 0;

private:
    // False when the item's tween has lost its target.
    static bool Visit(Item& item, double t, bool forward, StepContext& ctx) {
        if (item.isCallback) {
            bool cross = forward ? (!item.called && t >= item.start) : (item.called && t < item.start);
            if (!cross) return true;
            item.called = forward;
            if (item.callback) item.callback();
            return true;
        }
        Tween& tw = item.tween;
        if (!tw.entered() && t < item.start) return true;
        double local = std::clamp(t - item.start, 0.0, tw.TotalDuration());
        if (tw.entered() && local == tw.Elapsed() && (tw.IsComplete() || local < tw.TotalDuration())) return !tw.dead_;
        tw.GotoImpl(local, ctx);
        return !tw.dead_;
    }

    double lastTime_ = 0;
};

}  // namespace detail

namespace {

// A tween put into a sequence starts from nothing, and one that would run forever runs one pass.
Tween prepared(Tween t) {
    t.ResetProgress();
    if (t.loops() < 0) {
        Log::Warning("tween: an endless tween inside a sequence runs one pass");
        t.SetLoops(1, t.loopType());
    }
    return t;
}

}  // namespace

Sequence::Sequence() : Tween(std::make_unique<detail::SequenceCore>(), Ease::Linear) {}

detail::SequenceCore& Sequence::sequence() { return static_cast<detail::SequenceCore&>(*core_); }

Sequence& Sequence::Append(Tween tween) {
    auto& s = sequence();
    tween = prepared(std::move(tween));
    double start = s.duration;
    double total = tween.TotalDuration();
    s.Add(start, {0, std::move(tween), {}, false, false});
    s.duration = start + total;
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    auto& s = sequence();
    tween = prepared(std::move(tween));
    double start = s.lastStart;
    double total = tween.TotalDuration();
    s.Add(start, {0, std::move(tween), {}, false, false});
    s.duration = std::max(s.duration, start + total);
    return *this;
}

Sequence& Sequence::Insert(float at, Tween tween) {
    auto& s = sequence();
    tween = prepared(std::move(tween));
    double start = std::max(0.0f, at);
    double total = tween.TotalDuration();
    s.Add(start, {0, std::move(tween), {}, false, false});
    s.duration = std::max(s.duration, start + total);
    return *this;
}

Sequence& Sequence::Prepend(Tween tween) {
    auto& s = sequence();
    tween = prepared(std::move(tween));
    double total = tween.TotalDuration();
    s.Shift(total);
    s.items.insert(s.items.begin(), {0, std::move(tween), {}, false, false});
    s.lastStart = 0;
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    auto& s = sequence();
    s.lastStart = s.duration;
    s.duration += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    auto& s = sequence();
    s.Shift(std::max(0.0f, seconds));
    s.lastStart = 0;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    auto& s = sequence();
    s.Add(s.duration, {0, Tween(), std::move(fn), true, false});
    return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> fn) {
    auto& s = sequence();
    double start = std::max(0.0f, at);
    s.Add(start, {0, Tween(), std::move(fn), true, false});
    s.duration = std::max(s.duration, start);
    return *this;
}

}  // namespace engine
