// A small component for the engine showcase scene: counts taps on its button into a label.
#include "engine/core/Registry.h"
#include "engine/ui/Text.h"

namespace lumirose {

class DemoCounter : public engine::Component {
public:
    engine::Handle<engine::Text> label;
    std::string format = "点击次数: {0}";
    int count = 0;

    void Start() override { Show(); }
    void Add(int amount) {
        count += amount;
        Show();
    }

private:
    void Show() {
        auto* t = label.get();
        if (!t) return;
        std::string s = format;
        if (auto at = s.find("{0}"); at != std::string::npos) s.replace(at, 3, std::to_string(count));
        t->SetText(s);
    }
};

LUMIROSE_COMPONENT(DemoCounter, "DemoCounter") {
    t.field("label", &DemoCounter::label);
    t.field("format", &DemoCounter::format);
    t.field("count", &DemoCounter::count);
    t.op("Add", &DemoCounter::Add);
}

}  // namespace lumirose
