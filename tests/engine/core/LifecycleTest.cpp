// Component lifecycle: callback order across activation changes, runtime additions, deferred
// destruction, handles that read as absent, and what survives a scene load.
#include "engine/core/EngineFixture.h"
#include "engine/core/Recorder.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

using engine::SceneObject;
using enginetest::Recorder;
using enginetest::TakeJournal;
using Lines = std::vector<std::string>;

// Drives Recorder components through activation, disabling, reparenting, destruction and scene
// loads, and compares the callbacks they journal with expected lines. TakeJournal hands over the
// lines and empties the journal, so each expectation covers only what happened since the previous
// call, and moving or dropping one changes what the next sees. Where a test must act in the middle
// of a frame, it does so through a Recorder's onUpdate hook.
class Lifecycle : public enginetest::EngineTest {};

TEST_F(Lifecycle, ObjectMadeInCodeRunsEveryCallbackInOrder) {
    auto obj = SceneObject::New("A");
    obj->AddComponent<Recorder>("a");
    // On an active object, adding the component runs Awake and OnEnable at once, before any frame;
    // Start is left to the next frame.
    EXPECT_EQ(TakeJournal(), (Lines{"a.Awake", "a.OnEnable"}));

    Frames(1);
    EXPECT_EQ(TakeJournal(), (Lines{"a.Start", "a.Update", "a.LateUpdate"}));
    Frames(1);
    EXPECT_EQ(TakeJournal(), (Lines{"a.Update", "a.LateUpdate"}));

    obj->SetActive(false);
    EXPECT_EQ(TakeJournal(), (Lines{"a.OnDisable"}));
    Frames(2);
    EXPECT_EQ(TakeJournal(), Lines{});

    obj->SetActive(true);
    Frames(1);
    EXPECT_EQ(TakeJournal(), (Lines{"a.OnEnable", "a.Update", "a.LateUpdate"})) << "Awake and Start run once only";

    obj->Destroy();
    EXPECT_EQ(TakeJournal(), Lines{}) << "destruction waits for the end of the frame";
    Frames(1);
    // The marked object still gets a full Update and LateUpdate in this frame, and only then is it
    // disabled and destroyed.
    EXPECT_EQ(TakeJournal(), (Lines{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
    Frames(1);
    EXPECT_EQ(TakeJournal(), Lines{});
}

TEST_F(Lifecycle, NothingRunsUnderAnInactiveObjectUntilItIsActivated) {
    auto parent = SceneObject::New("P");
    parent->SetActive(false);
    parent->AddComponent<Recorder>("p");
    auto child = SceneObject::NewDetached("C");
    child->AddComponent<Recorder>("c");
    parent->AddChild(child);
    Frames(3);
    EXPECT_EQ(TakeJournal(), Lines{});

    parent->SetActive(true);
    // Waking goes object by object, parent first: p gets both Awake and OnEnable before c gets its
    // Awake.
    EXPECT_EQ(TakeJournal(), (Lines{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));
    Frames(1);
    // Within a frame the order is by phase instead: every Start, then every Update, then every
    // LateUpdate, with the parent ahead of the child in each.
    EXPECT_EQ(TakeJournal(), (Lines{"p.Start", "c.Start", "p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate"}));

    parent->SetActive(false);
    EXPECT_EQ(TakeJournal(), (Lines{"p.OnDisable", "c.OnDisable"}));
    // The child is already inactive through its parent, so this adds no second OnDisable; it only
    // keeps the child off when the parent returns.
    child->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(TakeJournal(), (Lines{"p.OnEnable"})) << "an inactive child stays asleep";
}

TEST_F(Lifecycle, DisabledComponentIsAwokenButNotEnabledStartedOrUpdated) {
    auto obj = SceneObject::New("A");
    // Built apart from the object so that it can be disabled before it is attached; added
    // directly, it would be enabled on the spot.
    auto c = std::make_shared<Recorder>("a");
    c->setEnabled(false);
    obj->AddComponentShared(c);
    Frames(2);
    // Awake depends on the object being active, not on the component's own enabled flag.
    EXPECT_EQ(TakeJournal(), (Lines{"a.Awake"}));

    c->setEnabled(true);
    Frames(1);
    EXPECT_EQ(TakeJournal(), (Lines{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
    c->setEnabled(false);
    EXPECT_EQ(TakeJournal(), (Lines{"a.OnDisable"}));
}

TEST_F(Lifecycle, StartWaitsForTheFirstActiveFrameAndRunsOnce) {
    auto obj = SceneObject::New("A");
    obj->AddComponent<Recorder>("a");
    obj->SetActive(false);
    Frames(2);
    obj->SetActive(true);
    // Drops the lines from waking and from the off and on switch, so that what follows shows just
    // the two frames.
    TakeJournal();
    Frames(2);
    EXPECT_EQ(TakeJournal(), (Lines{"a.Start", "a.Update", "a.LateUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, ComponentAddedDuringUpdateStartsOnTheNextFrame) {
    auto obj = SceneObject::New("A");
    auto* a = obj->AddComponent<Recorder>("a");
    bool added = false;
    a->onUpdate = [&](Recorder& self) {
        // The hook runs on each Update, so without this flag the second frame would add another
        // "b".
        if (added) return;
        added = true;
        self.sceneObject()->AddComponent<Recorder>("b");
    };
    Frames(1);
    // The new component wakes inside a's Update but gets no LateUpdate in this frame, because it
    // has not started yet.
    EXPECT_EQ(TakeJournal(), (Lines{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "b.Awake", "b.OnEnable", "a.LateUpdate"}));
    Frames(1);
    EXPECT_EQ(TakeJournal(), (Lines{"b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyedDuringUpdateFinishesTheFrameThenGoes) {
    auto killer = SceneObject::New("Killer");
    auto victim = SceneObject::New("Victim");
    auto child = SceneObject::NewDetached("Child");
    victim->AddChild(child);
    auto* k = killer->AddComponent<Recorder>("k");
    victim->AddComponent<Recorder>("v");
    child->AddComponent<Recorder>("c");
    Frames(1);
    TakeJournal();

    engine::Handle<SceneObject> victimHandle = victim->handle();
    engine::Handle<SceneObject> childHandle = child->handle();
    // The killer updates first, so the victim is already marked when its own Update comes round,
    // and it still has to run.
    k->onUpdate = [&](Recorder&) { victim->Destroy(); };
    Frames(1);
    auto lines = TakeJournal();
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 6),
              (Lines{"k.Update", "v.Update", "c.Update", "k.LateUpdate", "v.LateUpdate", "c.LateUpdate"}));
    Lines rest(lines.begin() + 6, lines.end());
    // Sorted because the teardown order between the two objects is left open; the expected list is
    // therefore alphabetical, not the order of the calls.
    std::sort(rest.begin(), rest.end());
    EXPECT_EQ(rest, (Lines{"c.OnDestroy", "c.OnDisable", "v.OnDestroy", "v.OnDisable"}));
    // The local pointers still own both objects here, so a handle turns absent through
    // destruction, not through the memory being released.
    EXPECT_FALSE(victimHandle);
    EXPECT_FALSE(childHandle);
    EXPECT_EQ(world().FindByPath("Victim"), nullptr);
    EXPECT_EQ(world().Roots().size(), 1u);
}

TEST_F(Lifecycle, HandlesReadAsAbsentOnceTheirTargetIsGone) {
    auto obj = SceneObject::New("A");
    auto* a = obj->AddComponent<Recorder>("a");
    auto* b = obj->AddComponent<Recorder>("b");
    engine::Handle<Recorder> ha = a->handleAs<Recorder>();
    engine::Handle<engine::Component> hb = b->handle();
    engine::Handle<SceneObject> ho = obj->handle();

    obj->RemoveComponent(a);
    EXPECT_TRUE(ha) << "a removed component lives until the end of the frame";
    Frames(1);
    EXPECT_FALSE(ha);
    EXPECT_EQ(ha.get(), nullptr);
    EXPECT_EQ(obj->GetComponent<Recorder>(), b);
    EXPECT_TRUE(hb);
    EXPECT_TRUE(ho);

    obj->Destroy();
    obj.reset();  // only the world and the handles know it now
    Frames(1);
    EXPECT_FALSE(hb);
    EXPECT_FALSE(ho);
    // A handle whose target is gone compares equal to one that never had a target.
    EXPECT_TRUE(ho == engine::Handle<SceneObject>{});
    EXPECT_EQ(ho.lock(), nullptr);
}

// A scene builder that makes one root with a recorder; scene objects go at the next load, objects
// kept across loads (by any object of their tree) stay.
class SceneLoads : public Lifecycle, public ::testing::WithParamInterface<bool> {
protected:
    // The base SetUp has to come first, since it creates the engine that world() reads from.
    void SetUp() override {
        Lifecycle::SetUp();
        world().SetSceneBuilder([this](const std::string& name, engine::World&) {
            builds.push_back(name);
            // Loading "First" gives a root "FirstRoot" whose recorder writes lines such as
            // "First.OnDestroy"; the test relies on both names.
            auto root = SceneObject::New(name + "Root");
            root->AddComponent<Recorder>(name);
            return true;
        });
    }
    Lines builds;
};

TEST_P(SceneLoads, SceneObjectsGoAndKeptObjectsStay) {
    const bool requested = GetParam();
    ASSERT_TRUE(world().LoadSceneNow("First"));
    auto manager = SceneObject::New("Manager");
    auto inner = SceneObject::NewDetached("Inner");
    manager->AddChild(inner);
    manager->AddComponent<Recorder>("m");
    // Marked on the child on purpose: the manager above it must survive as well, which the
    // persistent() check below confirms.
    inner->DontDestroyOnLoad();
    engine::Handle<SceneObject> sceneRoot = world().FindByPath("FirstRoot")->handle();
    Frames(1);
    TakeJournal();

    if (requested) {
        world().RequestLoadScene("Second");
        EXPECT_TRUE(world().sceneLoadPending());
        EXPECT_TRUE(sceneRoot) << "a requested load waits for the end of the frame";
        Frames(1);
    } else {
        ASSERT_TRUE(world().LoadSceneNow("Second"));
    }
    auto lines = TakeJournal();
    // Searched rather than compared whole, because the requested variant also runs a frame and so
    // journals ordinary updates that the immediate one lacks.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "First.OnDestroy"), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "m.OnDisable"), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "m.OnDestroy"), lines.end());
    EXPECT_FALSE(sceneRoot);
    EXPECT_EQ(builds, (Lines{"First", "Second"}));
    EXPECT_EQ(world().sceneName(), "Second");
    EXPECT_TRUE(manager->persistent());
    EXPECT_FALSE(manager->destroyed());
    EXPECT_EQ(world().FindByPath("Manager/Inner"), inner.get());
    ASSERT_NE(world().FindByPath("SecondRoot"), nullptr);

    Frames(1);
    lines = TakeJournal();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "m.Update"), lines.end());
    // The new scene's recorder was only woken by the load; its Start comes with the first frame
    // after it.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Second.Start"), lines.end());
}

// Runs the test twice, with false ending in "Now" for LoadSceneNow and true ending in "Requested"
// for RequestLoadScene.
INSTANTIATE_TEST_SUITE_P(NowOrAtFrameEnd, SceneLoads, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Requested" : "Now"; });

TEST_F(Lifecycle, ReparentingKeepsTheObjectAndSwitchesItsActivity) {
    auto host = SceneObject::New("Host");
    host->SetActive(false);
    auto item = SceneObject::New("Item");
    item->AddComponent<Recorder>("i");
    TakeJournal();

    item->SetParent(host.get());
    // Moving under an inactive host disables the item immediately, without a frame, and it stops
    // counting as a root.
    EXPECT_EQ(TakeJournal(), (Lines{"i.OnDisable"}));
    EXPECT_EQ(world().Roots().size(), 1u);
    item->SetParent(nullptr);
    EXPECT_EQ(TakeJournal(), (Lines{"i.OnEnable"}));
    EXPECT_EQ(world().Roots().size(), 2u);
    host->SetParent(item.get());
    EXPECT_EQ(world().Roots().size(), 1u);
    item->SetParent(host.get());  // a cycle: refused with a log line
    // The refused call leaves both links as they were: host stays under item, and item stays a
    // root.
    EXPECT_EQ(host->parent(), item.get());
    EXPECT_EQ(item->parent(), nullptr);
    EXPECT_TRUE(Logged("cannot be placed under its own descendant"));
}
