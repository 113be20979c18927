// Scenes and templates from data: a good scene with nested templates, references by relative and
// rooted paths and click lists with arguments; and every kind of bad file, each failing as a whole
// with one error that names the file and the place in it.
#include <filesystem>

#include "engine/core/EngineFixture.h"
#include "engine/core/ObjectLoader.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using engine::ObjectLoader;
using engine::SceneObject;

namespace {

// A component with one field of each kind the loader reads, and operations a click list can reach.
class TestReceiver : public engine::Component {
public:
    // The defaults differ from what LoaderGood is expected to set, so a field the loader skipped
    // shows up as a failed check. For example, `count` would stay 0 instead of 3.
    int count = 0;
    float ratio = 0;
    std::string label;
    bool flag = false;
    engine::Vec2 offset;
    engine::Color tint;
    std::vector<int> ids;
    // Data gives these two as paths. `target` ends up at the object itself, `caption` at the Text
    // component on the object the path names.
    engine::Handle<SceneObject> target;
    engine::Handle<engine::Text> caption;
    // A path to look up while Awake runs. When it's empty there is no lookup and `foundOnAwake`
    // stays false.
    std::string findOnAwake;
    bool foundOnAwake = false;
    // One entry for each operation that ran, in order, so a test can check the sequence as well as
    // the final field values.
    std::vector<std::string> calls;

    // Writes the object's path as it is at wake time. Tests rely on this to see who woke up, under
    // which parent, and that nothing woke at all.
    void Awake() override {
        enginetest::Journal().push_back("Awake " + sceneObject()->path());
        if (!findOnAwake.empty()) foundOnAwake = engine::World::Get().FindByPath(findOnAwake) != nullptr;
    }
    void SetLabel(std::string s) { calls.push_back("SetLabel " + s); label = s; }
    void AddCount(int n) { calls.push_back("AddCount " + std::to_string(n)); count += n; }
    // The entry leaves out the value, unlike the operations around it that take an argument, so a
    // test has to read `ratio` to learn which number arrived.
    void SetRatio(float f) { calls.push_back("SetRatio"); ratio = f; }
    void SetFlag(bool b) { calls.push_back(std::string("SetFlag ") + (b ? "true" : "false")); flag = b; }
    void Ping() { calls.push_back("Ping"); }
};

}  // namespace

// The names given here are what scene data must use: a field name is a key of the component's JSON
// object, an operation name is the "method" of a click call. `foundOnAwake` and `calls` aren't
// registered, so they hold what happened at run time and not something the data set. The bad rows
// depend on these names too; renaming "count" would turn "expected an integer" into an unknown
// field error.
LUMIROSE_COMPONENT(TestReceiver, "TestReceiver") {
    t.field("count", &TestReceiver::count);
    t.field("ratio", &TestReceiver::ratio);
    t.field("label", &TestReceiver::label);
    t.field("flag", &TestReceiver::flag);
    t.field("offset", &TestReceiver::offset);
    t.field("tint", &TestReceiver::tint);
    t.field("ids", &TestReceiver::ids);
    t.field("target", &TestReceiver::target);
    t.field("caption", &TestReceiver::caption);
    t.field("findOnAwake", &TestReceiver::findOnAwake);
    // Between them the operations take a text, an int, a float, a bool and no argument, which
    // covers the argument kinds a click call can carry in these tests.
    t.op("SetLabel", &TestReceiver::SetLabel);
    t.op("AddCount", &TestReceiver::AddCount);
    t.op("SetRatio", &TestReceiver::SetRatio);
    t.op("SetFlag", &TestReceiver::SetFlag);
    t.op("Ping", &TestReceiver::Ping);
}

namespace {

// Adds path lookups to the engine fixture, which has already set the resource roots and started an
// empty log and journal.
class Loader : public enginetest::EngineTest {
protected:
    // A missing path is recorded as a failure but doesn't stop the test, and null comes back.
    // Callers that go on to use the object either assert on it first or count on the path being
    // there.
    SceneObject* At(const std::string& path) {
        auto* o = world().FindByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    // Null means one of two things: no object at the path, which `At` has already reported, or an
    // object without a TestReceiver, which is reported nowhere here.
    TestReceiver* ReceiverAt(const std::string& path) {
        auto* o = At(path);
        return o ? o->GetComponent<TestReceiver>() : nullptr;
    }
};

TEST_F(Loader, GoodSceneBuildsNestedTemplatesAndResolvesEveryReference) {
    // Loads at once, without a frame in between, so the tree can be inspected straight away. The
    // check for errors comes next because a load that succeeds must also leave no error line.
    ASSERT_TRUE(world().LoadSceneNow("LoaderGood"));
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());

    // Nested templates, with the scene's entry laid over the template.
    auto* cardA = At("Root/Deck/CardA");
    // This path starts with a slash and the one for CardA doesn't; a lookup from the world takes
    // both forms.
    auto* cardB = At("/Root/Deck/CardB");
    ASSERT_TRUE(cardA && cardB);
    EXPECT_NE(At("Root/Deck/CardA/Badge/Star"), nullptr);
    EXPECT_EQ(cardA->rect().anchorMin, (engine::Vec2{0, 0.5f}));
    EXPECT_EQ(cardA->rect().anchoredPosition, (engine::Vec2{20, 0}));
    EXPECT_EQ(cardA->rect().sizeDelta, (engine::Vec2{120, 160}));
    EXPECT_TRUE(cardA->activeInHierarchy());
    // CardB is switched off in the data. The check on the journal further down depends on this.
    EXPECT_FALSE(cardB->activeSelf());
    // Name and Badge, which the loop below finds on both cards, make two children. Extra is the
    // third and comes last, so a child added to an instance goes after the template's own.
    ASSERT_EQ(cardB->childCount(), 3u);
    EXPECT_EQ(cardB->child(2)->name(), "Extra");

    // References inside a template point into its own copy.
    for (auto* card : {cardA, cardB}) {
        auto* r = card->GetComponent<TestReceiver>();
        ASSERT_NE(r, nullptr);
        // Compares pointers and not names. Both cards contain a "Name" and a "Badge/Star", so a
        // handle that pointed into the other card would look right by name.
        EXPECT_EQ(r->caption.get(), card->Find("Name")->GetComponent<engine::Text>());
        EXPECT_EQ(r->target.get(), card->Find("Badge/Star"));
    }

    // Every field kind, and references by ".." and from the file's root.
    auto* panel = ReceiverAt("Root/Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->count, 3);
    EXPECT_FLOAT_EQ(panel->ratio, 0.25f);
    EXPECT_EQ(panel->label, "偶像");
    EXPECT_TRUE(panel->flag);
    EXPECT_EQ(panel->offset, (engine::Vec2{1, 2}));
    // A colour channel is a byte divided by 255, so 128 gives about 0.502 and not exactly 0.5.
    EXPECT_FLOAT_EQ(panel->tint.g, 128 / 255.0f);
    EXPECT_FLOAT_EQ(panel->tint.a, 128 / 255.0f);
    EXPECT_EQ(panel->ids, (std::vector<int>{4, 5, 6}));
    // Panel and CardA sit in different branches below Root, so this reference leaves its own
    // branch and lands inside a template's instance.
    EXPECT_EQ(panel->target.get(), cardA);
    EXPECT_EQ(panel->caption.get(), cardA->Find("Name")->GetComponent<engine::Text>());

    // Every root is in place before any Awake runs.
    EXPECT_TRUE(ReceiverAt("Root")->foundOnAwake);
    // The journal is searched for the exact line CardB would have written. CardB does carry a
    // TestReceiver, as the loop above asserts, so a count of 0 means its Awake didn't run.
    EXPECT_EQ(std::count(enginetest::Journal().begin(), enginetest::Journal().end(), "Awake Root/Deck/CardB"), 0)
        << "an inactive object is not awoken";

    // The click list reaches the right operations with their text, int, float and bool arguments.
    auto* button = At("Root/Go")->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr);
    // Four of the five calls go to Panel and the fifth, Ping, goes to Other, so one list can reach
    // several objects.
    ASSERT_EQ(button->onClick.persistent.size(), 5u);
    // The calls run inside Press itself; the checks below need no frame first.
    button->Press();
    EXPECT_EQ(panel->calls, (std::vector<std::string>{"SetLabel Gem10", "AddCount 7", "SetRatio", "SetFlag false"}));
    EXPECT_EQ(panel->label, "Gem10");
    // The scene set 3 and the call added 7. A result of 7 would mean the field was never loaded,
    // and 3 that the call never ran.
    EXPECT_EQ(panel->count, 10);
    EXPECT_FLOAT_EQ(panel->ratio, 1.5f);
    EXPECT_FALSE(panel->flag);
    EXPECT_EQ(ReceiverAt("Other")->calls, std::vector<std::string>{"Ping"});
}

// Builds the same template three times, once detached and twice below a holder, and checks that
// waking depends on where the instance goes and that a change to one copy doesn't reach another.
TEST_F(Loader, EachInstanceOfATemplateIsItsOwnTree) {
    auto root = SceneObject::New("Holder");
    std::string error;
    auto tmpl = engine::Resources::LoadTemplate("Prefabs/LoaderTest/Card");
    ASSERT_NE(tmpl, nullptr);
    // This form hands back an instance that belongs to no world. Its journal check has to come
    // before the two calls below, which do wake their instances.
    auto detached = ObjectLoader::Instantiate(*tmpl, &error);
    ASSERT_NE(detached, nullptr) << error;
    EXPECT_FALSE(detached->inWorld());
    EXPECT_TRUE(enginetest::Journal().empty()) << "nothing wakes up outside the world";

    SceneObject* a = ObjectLoader::InstantiateInto(*tmpl, root.get(), &error);
    SceneObject* b = ObjectLoader::InstantiateInto(*tmpl, root.get(), &error);
    ASSERT_TRUE(a && b);
    // Both instances keep the template's name, so siblings may share one and the two lines are
    // equal. A lookup by path couldn't tell them apart, which is why the test goes on with the
    // pointers `a` and `b`.
    EXPECT_EQ(enginetest::Journal(), (std::vector<std::string>{"Awake Holder/Card", "Awake Holder/Card"}));
    // The text is changed through `a`'s child object and read back through the `caption` handles.
    // `a` shows "A", so its handle points into its own tree; `b` still shows the template's text,
    // so the two share neither the component nor the string.
    a->Find("Name")->GetComponent<engine::Text>()->SetText("A");
    EXPECT_EQ(b->GetComponent<TestReceiver>()->caption->text, "卡");
    EXPECT_EQ(a->GetComponent<TestReceiver>()->caption->text, "A");
}

// Bad files. Each is an inline scene; the error names "Scenes/Inline.json", the JSON path and what is wrong.
struct BadCase {
    // Becomes the last part of the generated test's name, so GoogleTest needs it to be unique
    // within its table and made of letters and digits, without spaces or dashes.
    const char* name;
    const char* json;
    // Matched as a substring, so a row may give just a part. PaddingIsText stops after the place
    // and leaves the wording open, while TemplateThatContainsItself gives the wording and no
    // place.
    const char* error;  // expected after "Scenes/Inline.json: "
};

// Joins the engine fixture with a row of the table. GoogleTest builds a new fixture object for
// each row, so each has its own engine and log, and SetUp empties the shared journal. Counts of
// errors and wake-ups therefore belong to one row alone.
class BadScenes : public Loader, public ::testing::WithParamInterface<BadCase> {};

// Runs one row through BuildScene and checks both ways the failure is reported, the returned error
// text and the log, and then that the world and the journal are as they were before.
TEST_P(BadScenes, FailWholeWithOneErrorNamingFileAndPath) {
    const auto& c = GetParam();
    // A static flag that outlives the test; SetUp and TearDown both put it back to false.
    engine::Resources::quiet = true;
    // The parsing happens here and not in the loader, so a row must be valid JSON even though it's
    // a bad scene. A syntax error would throw on this line; malformed files have a test of their
    // own further down.
    auto scene = nlohmann::json::parse(c.json);
    // Counted before the build, so the check at the end holds however many roots the world starts
    // with.
    const size_t rootsBefore = world().Roots().size();
    std::string error;
    EXPECT_FALSE(ObjectLoader::BuildScene(scene, "Scenes/Inline.json", world(), &error));
    // Searching backwards from position 0 can match at the very start and nowhere else, so this
    // tests for a prefix.
    EXPECT_EQ(error.rfind("Scenes/Inline.json: ", 0), 0u) << error;
    // The place is written as a JSON Pointer, in which a slash inside a key becomes "~1". The
    // override key "Label/Text.txt" therefore appears as "/roots/0/set/Label~1Text.txt". List
    // positions count from 0, so "/ids/1" is the second element.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    auto errors = Errors();
    // Counts just the lines that name the inline scene. A row with a broken template may log other
    // errors about that template's own file without failing here, but two lines for the same scene
    // would.
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& l) { return l.find("Scenes/Inline.json") != std::string::npos; }),
              1)
        << ::testing::PrintToString(errors);
    // In DanglingObjectReference, for instance, objects A and B are fine in themselves and a
    // single reference is wrong, yet neither may remain.
    EXPECT_EQ(world().Roots().size(), rootsBefore) << "nothing half-built is left in the world";
    // Many rows hold a TestReceiver on an active object, and its Awake would leave a line here if
    // objects were woken before the whole file had been accepted.
    EXPECT_TRUE(enginetest::Journal().empty()) << "nothing of a failed file wakes up";
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadScenes,
    ::testing::Values(
        BadCase{"NotAScene", R"({"root": []})", R"(/: a scene is an object with a "roots" list)"},
        BadCase{"UnknownSceneField", R"({"roots": [], "lights": 1})", "/lights: unknown field lights"},
        BadCase{"RootIsNotAnObject", R"({"roots": [3]})", "/roots/0: expected an object"},
        BadCase{"UnknownObjectField", R"({"roots": [{"name": "A", "colour": 1}]})", "/roots/0/colour: unknown field colour"},
        BadCase{"UnknownComponentType", R"({"roots": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                "/roots/0/components/0/type: unknown component type Nope"},
        BadCase{"ComponentWithoutType", R"({"roots": [{"name": "A", "components": [{"color": "#fff"}]}]})",
                R"(/roots/0/components/0: a component needs a "type")"},
        BadCase{"UnknownComponentField", R"({"roots": [{"name": "A", "components": [{"type": "Image", "colour": "#fff"}]}]})",
                "/roots/0/components/0/colour: unknown field colour of Image"},
        BadCase{"TextForAnInteger",
                R"({"roots": [{"name": "A", "children": [{"name": "B", "components": [{"type": "TestReceiver", "count": "three"}]}]}]})",
                "/roots/0/children/0/components/0/count: expected an integer"},
        BadCase{"FractionForAnInteger", R"({"roots": [{"name": "A", "components": [{"type": "TestReceiver", "count": 2.5}]}]})",
                "/roots/0/components/0/count: expected an integer"},
        BadCase{"NumberForAText", R"({"roots": [{"name": "A", "components": [{"type": "TestReceiver", "label": 5}]}]})",
                "/roots/0/components/0/label: expected a text"},
        BadCase{"BadColour", R"({"roots": [{"name": "A", "components": [{"type": "TestReceiver", "tint": "#ff00zz"}]}]})",
                "/roots/0/components/0/tint: expected a colour"},
        BadCase{"ShortVector", R"({"roots": [{"name": "A", "components": [{"type": "TestReceiver", "offset": [1]}]}]})",
                "/roots/0/components/0/offset: expected [x, y]"},
        BadCase{"BadListElement", R"({"roots": [{"name": "A", "components": [{"type": "TestReceiver", "ids": [1, "x"]}]}]})",
                "/roots/0/components/0/ids/1: expected an integer"},
        BadCase{"UnknownAnchor", R"({"roots": [{"name": "A", "rect": {"anchor": "middle"}}]})",
                "/roots/0/rect/anchor: unknown anchor preset"},
        BadCase{"UnknownRectField", R"({"roots": [{"name": "A", "rect": {"width": 3}}]})", "/roots/0/rect/width: unknown field width"},
        BadCase{"DanglingObjectReference",
                R"({"roots": [{"name": "A", "children": [{"name": "B", "components": [{"type": "TestReceiver", "target": "../Nowhere"}]}]}]})",
                "/roots/0/children/0/components/0/target: reference '../Nowhere' resolves to nothing"},
        BadCase{"DanglingRootedReference", R"({"roots": [{"name": "A", "components": [{"type": "TestReceiver", "target": "/A/Gone"}]}]})",
                "/roots/0/components/0/target: reference '/A/Gone' resolves to nothing"},
        BadCase{"ComponentReferenceToWrongKind",
                R"({"roots": [{"name": "A", "components": [{"type": "TestReceiver", "caption": "Plain"}], "children": [{"name": "Plain", "components": [{"type": "Image"}]}]}]})",
                "/roots/0/components/0/caption: reference 'Plain' has no component of the wanted type"},
        BadCase{"DanglingClickTarget",
                R"({"roots": [{"name": "A", "components": [{"type": "Image"}, {"type": "Button", "onClick": [{"target": "../Missing", "component": "TestReceiver", "method": "Ping"}]}]}]})",
                "/roots/0/components/1/onClick/0: call target '../Missing' resolves to nothing"},
        BadCase{"ClickTargetLacksTheComponent",
                R"({"roots": [{"name": "A", "components": [{"type": "Button", "onClick": [{"target": ".", "component": "TestReceiver", "method": "Ping"}]}]}]})",
                "/roots/0/components/0/onClick/0: call target '.' has no TestReceiver"},
        BadCase{"ClickUnknownOperation",
                R"({"roots": [{"name": "A", "components": [{"type": "TestReceiver"}, {"type": "Button", "onClick": [{"target": ".", "component": "TestReceiver", "method": "Explode"}]}]}]})",
                "/roots/0/components/1/onClick/0: TestReceiver has no operation Explode"},
        BadCase{"ClickUnknownComponentType",
                R"({"roots": [{"name": "A", "components": [{"type": "Button", "onClick": [{"component": "Nope", "method": "Ping"}]}]}]})",
                "/roots/0/components/0/onClick/0: unknown component type Nope"},
        BadCase{"ClickArgumentIsAList",
                R"({"roots": [{"name": "A", "components": [{"type": "TestReceiver"}, {"type": "Button", "onClick": [{"component": "TestReceiver", "method": "AddCount", "arg": [1]}]}]}]})",
                "/roots/0/components/1/onClick/0/arg: the argument must be a text, a number or true/false"},
        BadCase{"ClickUnknownKey",
                R"({"roots": [{"name": "A", "components": [{"type": "Button", "onClick": [{"component": "Image", "method": "SetNativeSize", "when": 1}]}]}]})",
                "/roots/0/components/0/onClick/0/when: unknown field"},
        BadCase{"MissingTemplate", R"({"roots": [{"name": "A", "children": [{"template": "Prefabs/LoaderTest/Nope"}]}]})",
                "/roots/0/children/0/template: template Prefabs/LoaderTest/Nope could not be loaded"},
        BadCase{"MalformedTemplate", R"({"roots": [{"template": "Prefabs/LoaderTest/Broken"}]})",
                "/roots/0/template: template Prefabs/LoaderTest/Broken could not be loaded"},
        BadCase{"ErrorInsideATemplate", R"({"roots": [{"template": "Prefabs/LoaderTest/BadInside"}]})",
                "/roots/0/template: in template: Prefabs/LoaderTest/BadInside: /components/0/type: unknown component type Nope"},
        BadCase{"TemplateThatContainsItself", R"({"roots": [{"template": "Prefabs/LoaderTest/Loop"}]})",
                "templates nest too deep at Prefabs/LoaderTest/Loop"},
        // Overrides of an instance ("set") that name what the template does not have.
        BadCase{"OverrideOfNoObject", R"({"roots": [{"template": "Prefabs/LoaderTest/Tab", "set": {"Nope/Text.text": "x"}}]})",
                "/roots/0/set/Nope~1Text.text: override names no object 'Nope' in the template"},
        BadCase{"OverrideOfNoField", R"({"roots": [{"template": "Prefabs/LoaderTest/Tab", "set": {"Label/Text.txt": "x"}}]})",
                "/roots/0/set/Label~1Text.txt: override names no field txt of Text"},
        BadCase{"OverrideOfNoComponent", R"({"roots": [{"template": "Prefabs/LoaderTest/Tab", "set": {"Label/Image.color": "#fff"}}]})",
                "/roots/0/set/Label~1Image.color: override names no Image on 'Label'"},
        BadCase{"OverrideOfNoObjectField", R"({"roots": [{"template": "Prefabs/LoaderTest/Tab", "set": {"Label/colour": 1}}]})",
                "/roots/0/set/Label~1colour: override names no field 'colour' of an object"},
        BadCase{"OverrideDeepInANestedTemplate",
                R"({"roots": [{"template": "Prefabs/LoaderTest/TabBar", "set": {"Second/Badge/Moon/Image.color": "#fff"}}]})",
                "/roots/0/set/Second~1Badge~1Moon~1Image.color: override names no object 'Second/Badge/Moon' in the template"},
        BadCase{"OverrideOfTheWrongKind", R"({"roots": [{"template": "Prefabs/LoaderTest/Tab", "set": {"Label/Text.text": 5}}]})",
                "/roots/0/set/Label~1Text.text: expected a text"},
        BadCase{"OverrideWithABadRect", R"({"roots": [{"template": "Prefabs/LoaderTest/Tab", "set": {"Badge/rect": {"pos": "0,0"}}}]})",
                "/roots/0/set/Badge~1rect/pos: expected [x, y]"},
        BadCase{"OverrideWithADanglingClickTarget",
                R"({"roots": [{"template": "Prefabs/LoaderTest/Tab", "set": {"Button.onClick": [{"target": "/Gone", "component": "Image", "method": "SetNativeSize"}]}}]})",
                "/roots/0/set/Button.onClick/0: call target '/Gone' resolves to nothing"},
        BadCase{"OverridesAreNotAMap", R"({"roots": [{"template": "Prefabs/LoaderTest/Tab", "set": ["Label/Text.text"]}]})",
                R"(/roots/0/set: expected a map from "Path/Type.field" to a value)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Values of the wrong kind anywhere in scene and template data: a load error naming the place, never an
// exception out of the loader.
INSTANTIATE_TEST_SUITE_P(
    WrongTypes, BadScenes,
    ::testing::Values(
        BadCase{"SceneNameIsNotText", R"({"name": 1, "roots": []})", "/name: expected a text"},
        BadCase{"ObjectNameIsNotText", R"({"roots": [{"name": 5}]})", "/roots/0/name: expected a text"},
        BadCase{"InstanceNameIsNotText", R"({"roots": [{"template": "Prefabs/LoaderTest/Tab", "name": ["x"]}]})",
                "/roots/0/name: expected a text"},
        BadCase{"TemplateIsNotText", R"({"roots": [{"template": 5}]})", "/roots/0/template: expected a template path"},
        BadCase{"ActiveIsNotABool", R"({"roots": [{"name": "A", "active": "yes"}]})", "/roots/0/active: expected true or false"},
        BadCase{"SortingOrderBeyondAnInt", R"({"roots": [{"name": "A", "sortingOrder": 1e12}]})",
                "/roots/0/sortingOrder: the number is out of range"},
        BadCase{"ComponentsAreNotAList", R"({"roots": [{"name": "A", "components": {"type": "Image"}}]})",
                "/roots/0/components: expected a list of components"},
        BadCase{"ChildrenAreNotAList", R"({"roots": [{"name": "A", "children": 3}]})", "/roots/0/children: expected a list of objects"},
        BadCase{"ChildIsNotAnObject", R"({"roots": [{"name": "A", "children": ["B"]}]})", "/roots/0/children/0: expected an object"},
        BadCase{"ComponentTypeIsNotText", R"({"roots": [{"name": "A", "components": [{"type": 3}]}]})",
                R"(/roots/0/components/0: a component needs a "type")"},
        BadCase{"EnabledIsNotABool", R"({"roots": [{"name": "A", "components": [{"type": "Image", "enabled": "no"}]}]})",
                "/roots/0/components/0/enabled: expected true or false"},
        BadCase{"RectIsNotAnObject", R"({"roots": [{"name": "A", "rect": [1, 2]}]})", "/roots/0/rect: expected a rect object"},
        BadCase{"RectPosIsText", R"({"roots": [{"name": "A", "rect": {"pos": "0,0"}}]})", "/roots/0/rect/pos: expected [x, y]"},
        BadCase{"RectScaleIsText", R"({"roots": [{"name": "A", "rect": {"scale": "big"}}]})",
                "/roots/0/rect/scale: expected [x, y] or [x, y, z]"},
        BadCase{"RectRotationIsText", R"({"roots": [{"name": "A", "rect": {"rotation": "90"}}]})",
                "/roots/0/rect/rotation: expected a number"},
        BadCase{"ColourIsANumber", R"({"roots": [{"name": "A", "components": [{"type": "Image", "color": 5}]}]})",
                "/roots/0/components/0/color: expected a colour"},
        BadCase{"SpriteIsANumber", R"({"roots": [{"name": "A", "components": [{"type": "Image", "sprite": 5}]}]})",
                "/roots/0/components/0/sprite: expected a sprite path"},
        BadCase{"UnknownEnumerationName", R"({"roots": [{"name": "A", "components": [{"type": "Text", "alignment": "Middle"}]}]})",
                "/roots/0/components/0/alignment: expected one of UpperLeft, UpperCenter"},
        BadCase{"EnumerationNumberWithoutAName", R"({"roots": [{"name": "A", "components": [{"type": "Button", "transition": 7}]}]})",
                "/roots/0/components/0/transition: expected one of None, ColorTint or SpriteSwap"},
        BadCase{"EnumerationIsABool", R"({"roots": [{"name": "A", "components": [{"type": "ScrollRect", "movementType": true}]}]})",
                "/roots/0/components/0/movementType: expected one of Unrestricted, Elastic or Clamped"},
        BadCase{"ClickListIsNotAList", R"({"roots": [{"name": "A", "components": [{"type": "Button", "onClick": {}}]}]})",
                "/roots/0/components/0/onClick: expected a list of calls"},
        BadCase{"ClickTargetIsNotText",
                R"({"roots": [{"name": "A", "components": [{"type": "TestReceiver"}, {"type": "Button", "onClick": [{"target": 5, "component": "TestReceiver", "method": "Ping"}]}]}]})",
                "/roots/0/components/1/onClick/0/target: expected an object path"},
        BadCase{"ClickMethodIsNotText",
                R"({"roots": [{"name": "A", "components": [{"type": "Button", "onClick": [{"component": "TestReceiver", "method": 1}]}]}]})",
                R"(/roots/0/components/0/onClick/0: a call needs "target", "component" and "method")"},
        BadCase{"ObjectReferenceIsNotText", R"({"roots": [{"name": "A", "components": [{"type": "TestReceiver", "target": 5}]}]})",
                "/roots/0/components/0/target: expected an object path"},
        BadCase{"ComponentReferenceIsNotText", R"({"roots": [{"name": "A", "components": [{"type": "TestReceiver", "caption": 5}]}]})",
                "/roots/0/components/0/caption: expected a component reference"},
        BadCase{"IntegerBeyondAnInt", R"({"roots": [{"name": "A", "components": [{"type": "TestReceiver", "count": 3000000000}]}]})",
                "/roots/0/components/0/count: the number is out of range"},
        BadCase{"NumberIsText", R"({"roots": [{"name": "A", "components": [{"type": "TestReceiver", "ratio": "0.5"}]}]})",
                "/roots/0/components/0/ratio: expected a number"},
        BadCase{"BoolIsText", R"({"roots": [{"name": "A", "components": [{"type": "TestReceiver", "flag": "true"}]}]})",
                "/roots/0/components/0/flag: expected true or false"},
        BadCase{"ListIsText", R"({"roots": [{"name": "A", "components": [{"type": "TestReceiver", "ids": "1,2"}]}]})",
                "/roots/0/components/0/ids: expected an array"},
        BadCase{"PaddingIsText", R"({"roots": [{"name": "A", "components": [{"type": "VerticalLayoutGroup", "padding": "8"}]}]})",
                "/roots/0/components/0/padding: "},
        BadCase{"AnimatorStatesAreNotAList", R"({"roots": [{"name": "A", "components": [{"type": "Animator", "states": 1}]}]})",
                "/roots/0/components/0/states: expected a list"}),
    [](const auto& info) { return std::string(info.param.name); });

// An instance's "set" map lays values over the template's own objects by relative path: texts,
// colours, sprites, rect values, enumerations, click lists, and through nested templates.
TEST_F(Loader, InstanceOverridesSetFieldsOfTheTemplatesObjects) {
    // The scene holds two instances with the same inner objects: Plain, which serves as the
    // comparison, and Custom, which has the overrides. Checking both shows that values set for one
    // instance don't leak into the template or its other instances.
    ASSERT_TRUE(world().LoadSceneNow("LoaderOverrides"));
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());

    auto* plain = At("Root/Plain");
    auto* custom = At("Root/Custom");
    ASSERT_TRUE(plain && custom);
    EXPECT_EQ(plain->Find("Label")->GetComponent<engine::Text>()->text, "tab") << "other instances keep the template's values";
    EXPECT_EQ(custom->Find("Label")->GetComponent<engine::Text>()->text, "偶像");
    // An enumeration is set by its name in the data and arrives as the matching C++ value.
    EXPECT_EQ(custom->Find("Label")->GetComponent<engine::Text>()->alignment, engine::TextAnchor::UpperLeft);
    std::vector<engine::Text*> texts;
    // Gathers the Texts of the whole instance. Label has the one Text of this template, so a
    // second entry would mean the override had built a new component next to it.
    custom->GetComponentsInChildren(texts, true);
    EXPECT_EQ(texts.size(), 1u) << "an override changes the field; it adds no second component";

    // Renames come last, so the other overrides name the template's own objects.
    ASSERT_EQ(custom->Find("Badge"), nullptr);
    // Badge is now called Medal and its child Star came along. The star is found under the new
    // name, while its overrides below were still applied.
    ASSERT_NE(custom->Find("Medal/Star"), nullptr);
    auto* star = custom->Find("Medal/Star")->GetComponent<engine::Image>();
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->color, (engine::Color{0, 1, 0, 1}));
    ASSERT_NE(star->sprite, nullptr);
    // Plain's star has no sprite, so the one on Custom's star must come from the override.
    EXPECT_EQ(plain->Find("Badge/Star")->GetComponent<engine::Image>()->sprite, nullptr);
    // This Image sits on the instance's top object. An override key without a path, such as
    // "Button.onClick" in the table above, addresses that object.
    EXPECT_FLOAT_EQ(custom->GetComponent<engine::Image>()->color.a, 128 / 255.0f);

    auto* badge = custom->Find("Medal");
    EXPECT_EQ(badge->rect().anchoredPosition, (engine::Vec2{4, -4}));
    EXPECT_EQ(badge->rect().sizeDelta, (engine::Vec2{40, 40}));
    // Position and size are changed by the override, while the anchor at the corner (1, 1) stays.
    // An override that started from a fresh rect would lose it.
    EXPECT_EQ(badge->rect().anchorMin, (engine::Vec2{1, 1})) << "a rect override changes only the values it names";

    auto* button = custom->GetComponent<engine::Button>();
    EXPECT_EQ(button->transition, engine::Selectable::Transition::None);
    // Exactly one call may be there after the override, since the press below adds up what the
    // list does.
    ASSERT_EQ(button->onClick.persistent.size(), 1u);
    // This press brings the count on Root to 2. The target is a rooted path, and it's looked up
    // from the scene's root and not from the template's.
    button->Press();
    EXPECT_EQ(ReceiverAt("Root")->count, 2) << "a rooted click target resolves in the scene that sets it";
    // Plain's button is pressed as a counter-check. The count stays at 2, so the call was added to
    // Custom's list and not to one the instances share.
    plain->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(ReceiverAt("Root")->count, 2);

    // A template whose own instances set values, overridden again by the scene.
    EXPECT_EQ(At("Root/Bar/First/Label")->GetComponent<engine::Text>()->text, "one");
    // Two layers of overrides meet here: the bar's template sets texts on its own tabs, and the
    // scene sets this one again from outside. The outer value wins, and the path runs through both
    // templates.
    EXPECT_EQ(At("Root/Bar/Second/Label")->GetComponent<engine::Text>()->text, "deux");
    // Fields of the object itself can be overridden as well as those of its components. Second's
    // badge is off while First's stays on.
    EXPECT_FALSE(At("Root/Bar/Second/Badge")->activeSelf());
    EXPECT_TRUE(At("Root/Bar/First/Badge")->activeSelf());
    // The sorting order is set on the nested bar's own top object.
    EXPECT_EQ(At("Root/Bar")->sortingOrder, 3);
}

// Goes through a real file, unlike the inline rows, because the JSON syntax error has to come from
// the loading itself.
TEST_F(Loader, MalformedSceneFileIsOneErrorWithFileAndPosition) {
    EXPECT_FALSE(world().LoadSceneNow("LoaderBroken"));
    auto errors = Errors();
    // Only lines that name the file are counted, so the same fault reported by two layers would
    // give 2 and fail.
    auto naming = std::count_if(errors.begin(), errors.end(), [](const std::string& l) {
        return l.find("Scenes/LoaderBroken.json") != std::string::npos;
    });
    EXPECT_EQ(naming, 1) << ::testing::PrintToString(errors);
    EXPECT_TRUE(Logged("malformed JSON")) << ::testing::PrintToString(errors);
    // The position is given as a line number because a file that can't be parsed has no JSON path
    // to point to.
    EXPECT_TRUE(Logged("line 4")) << ::testing::PrintToString(errors);
    // The world has no roots after the failed load, so no part of the scene was added.
    EXPECT_TRUE(world().Roots().empty());
}

TEST_F(Loader, MissingSceneIsAFailedLoadWithALogLine) {
    // A scene that doesn't exist makes the call return false and log its name; nothing is thrown.
    EXPECT_FALSE(world().LoadSceneNow("NoSuchScene"));
    EXPECT_TRUE(Logged("scene NoSuchScene could not be loaded"));
    // LoaderGood is a real scene that loads under its plain name. Simply joined to the Scenes
    // folder, this path would lead back to the same file, so the failure shows that the ".."
    // itself is refused.
    EXPECT_FALSE(world().LoadSceneNow("../Scenes/LoaderGood")) << "scene names never leave the resource folders";
}

// LoaderGood's click list is loaded with its targets resolved, and then one of them goes away. The
// list must cope with that when the button is pressed, since the check made at load time no longer
// holds.
TEST_F(Loader, ClickListTargetDestroyedLaterIsSkippedWithAWarning) {
    ASSERT_TRUE(world().LoadSceneNow("LoaderGood"));
    At("Other")->Destroy();
    // One frame passes between destroying Other and pressing the button.
    Frames(1);
    At("Root/Go")->GetComponent<engine::Button>()->Press();
    // 3 from the scene and 7 from AddCount: the calls to Panel ran although the target of Ping no
    // longer exists.
    EXPECT_EQ(ReceiverAt("Root/Panel")->count, 10) << "the calls before and after still run";
    // The warning names the component type and the operation, which is enough to find the call in
    // the scene data.
    EXPECT_TRUE(Logged("click list: target of TestReceiver.Ping is gone"));
}

}  // namespace
