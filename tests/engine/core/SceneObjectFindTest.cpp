#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"

using engine::SceneObject;

// Rows and cells built from one template share a name; "Row[k]" picks the k-th of them, counting only
// live children of that name, and an object really named "Row[1]" is found by its own name first.
TEST(SceneObjectFind, AnIndexPicksAmongChildrenOfOneName) {
    auto list = SceneObject::NewDetached("List");
    std::vector<std::shared_ptr<SceneObject>> made;
    for (const char* name : {"Row", "Header", "Row", "Row", "Row[1]"}) {
        made.push_back(SceneObject::NewDetached(name));
        made.back()->SetParent(list.get());
    }
    auto cell = SceneObject::NewDetached("Cell");
    cell->SetParent(made[3].get());

    struct Case {
        const char* path;
        SceneObject* want;
    } cases[] = {
        {"Row", made[0].get()},       {"Row[0]", made[0].get()},   {"Row[2]", made[3].get()},
        {"Row[2]/Cell", cell.get()},  {"Row[1]", made[4].get()},   {"Row[3]", nullptr},
        {"Header[0]", made[1].get()}, {"Row[]", nullptr},          {"Row[x]", nullptr},
        {"Row[-1]", nullptr},         {"[0]", nullptr},            {"Row[99999999999999999999]", nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(list->Find(c.path), c.want) << c.path;
}
