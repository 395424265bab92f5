/*
 * Checks when component hooks run, when destruction takes effect, and how activation, cloning,
 * lookups and failing hooks behave over whole frames. Many tests compare events(), the shared list
 * to which probes append "label.hook", and clear it first when setup hooks do not matter.
 * frames(n) moves the manual clock and runs the engine, so nothing depends on real time.
 * Destruction has two steps throughout: refs and lookups go empty at once, while the closing hooks
 * and the release wait for the end of a frame.
 */
#include <stdexcept>

#include "SceneTestSupport.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Template.h"
#include "engine/scene/Time.h"

using namespace engine;
using scenetest::events;
using scenetest::Probe;
using Events = std::vector<std::string>;
using Keep = std::vector<Ref<GameObject>>;

namespace {

class LifecycleTest : public scenetest::SceneTest {};

Probe* addProbe(GameObject* o, const std::string& label) {
    auto* p = o->addComponent<Probe>();
    p->label = label;  // set after awake; awake events carry the default label "P"
    return p;
}

TEST_F(LifecycleTest, HooksRunInOrderAcrossFramesAndComponents) {
    auto* a = GameObject::create("a");
    addProbe(a, "A");
    addProbe(GameObject::create("b"), "B");
    EXPECT_EQ(events(), (Events{"P.awake", "P.onEnable", "P.awake", "P.onEnable"}));
    events().clear();

    // The engine finishes one phase for all components before the next: both starts, both updates,
    // then both late updates. Start runs only in the first of the two frames.
    frames(2);
    EXPECT_EQ(events(), (Events{"A.start", "B.start", "A.update", "B.update", "A.lateUpdate", "B.lateUpdate",
                                "A.update", "B.update", "A.lateUpdate", "B.lateUpdate"}));
    events().clear();

    // Destroyed between frames, A gets no further update, and its closing hooks come after
    // B.lateUpdate because they run at the end of the frame.
    destroy(a);
    frames(1);
    EXPECT_EQ(events(), (Events{"B.update", "B.lateUpdate", "A.onDisable", "A.onDestroy"}));
}

// One row per way a component's life can be cut short or paused. Each row
// builds its scene, runs three frames and compares the hooks that ran.
struct LifeCase {
    const char* name;
    // Must push at least one ref. The test checks only the first one against emptyAtOnce, so the
    // object of interest goes in first.
    std::function<void(Keep& keep)> build;
    // Hooks over all three frames, without those recorded under the default label "P", which the
    // test removes before comparing.
    Events expected;
    // Refs that must read empty right after the build step (before any frame).
    bool emptyAtOnce;
};

// slot picks which of the probe's actions to fill, for example &Probe::onUpdate. It is filled
// after addComponent has already run awake, so an action passed for onAwake would come too late.
Probe* probeOn(const char* objectName, const char* label, std::function<void(Probe&)> Probe::*slot = nullptr,
               std::function<void(Probe&)> action = {}) {
    auto* o = GameObject::create(objectName);
    auto* p = o->addComponent<Probe>();
    p->label = label;
    if (slot) {
        p->*slot = std::move(action);
    }
    return p;
}

const LifeCase kLifeCases[] = {
    {"DestroyObjectInAwake",
     [](Keep& keep) {
         // The action has to be in place before awake runs, so build the probe by hand.
         auto* o = GameObject::create("o");
         // The constructor runs before awake, so setting the label and action here makes both
         // available to that first hook.
         struct SelfDestroying : Probe {
             SelfDestroying() {
                 label = "S";
                 onAwake = [](Probe& p) { destroy(p.gameObject()); };
             }
         };
         // awake runs inside this call and destroys the object before the component is enabled.
         // That is why the row expects neither onEnable nor onDisable, only onDestroy.
         o->addComponent<SelfDestroying>();
         // The object is already destroyed but not yet freed, so a ref can still be made from the
         // pointer, and it must read empty.
         keep.push_back(o);
     },
     {"S.awake", "S.onDestroy"},
     true},
    {"DestroyObjectInStart",
     [](Keep& keep) {
         // The component was enabled at creation, so onDisable has to pair with that even though
         // update never runs.
         keep.push_back(
             probeOn("o", "S", &Probe::onStart, [](Probe& p) { destroy(p.gameObject()); })->gameObject());
     },
     {"S.start", "S.onDisable", "S.onDestroy"},
     false},
    {"DestroyObjectInUpdate",
     [](Keep& keep) {
         // Destroying in update also cancels the lateUpdate of the same frame.
         keep.push_back(
             probeOn("o", "S", &Probe::onUpdate, [](Probe& p) { destroy(p.gameObject()); })->gameObject());
     },
     {"S.start", "S.update", "S.onDisable", "S.onDestroy"},
     false},
    {"DestroyComponentOnly",
     [](Keep& keep) {
         // Only the component goes, so the kept ref to its object stays filled. S loses its
         // lateUpdate at once, but its closing hooks wait until T.lateUpdate has run.
         auto* p = probeOn("o", "S", &Probe::onUpdate, [](Probe& self) { destroy(&self); });
         keep.push_back(p->gameObject());
         auto* other = p->gameObject()->addComponent<Probe>();
         other->label = "T";
     },
     {"S.start", "T.start", "S.update", "T.update", "T.lateUpdate", "S.onDisable", "S.onDestroy", "T.update",
      "T.lateUpdate", "T.update", "T.lateUpdate"},
     false},
    {"DeactivateAndReactivate",
     [](Keep& keep) {
         // The frame count already reads 1 during the first frame. setActive(false) calls
         // onDisable on the spot, so S.onDisable comes before W.update, and S gets no lateUpdate
         // in that frame.
         auto* p = probeOn("o", "S", &Probe::onUpdate, [](Probe& self) {
             if (Time::frameCount() == 1) {
                 self.gameObject()->setActive(false);
             }
         });
         keep.push_back(p->gameObject());
         // A second object switches the first back on in frame 2.
         auto* w = probeOn("waker", "W", &Probe::onUpdate, [o = Ref<GameObject>(p->gameObject())](Probe&) {
             if (Time::frameCount() == 2) {
                 o->setActive(true);
             }
         });
         w->label = "W";
     },
     {"S.start", "W.start", "S.update", "S.onDisable", "W.update", "W.lateUpdate",  // frame 1
      "W.update", "S.onEnable", "S.lateUpdate", "W.lateUpdate",                     // frame 2
      "S.update", "W.update", "S.lateUpdate", "W.lateUpdate"},
     false},
};

class LifeCaseTest : public scenetest::SceneTest, public ::testing::WithParamInterface<LifeCase> {};

TEST_P(LifeCaseTest, HooksAndRefs) {
    const LifeCase& c = GetParam();
    std::vector<Ref<GameObject>> keep;
    c.build(keep);
    ASSERT_FALSE(keep.empty());
    // Has to be read before any frame runs, since later frames would empty the refs of the other
    // destroying rows too.
    EXPECT_EQ(keep[0].get() == nullptr, c.emptyAtOnce);
    // Creation hooks of probes labelled after creation are not part of the comparison.
    std::erase_if(events(), [](const std::string& e) { return e.rfind("P.", 0) == 0; });
    frames(3);
    EXPECT_EQ(events(), c.expected);
}

// The row's name becomes the test's suffix, so googletest needs it to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, LifeCaseTest, ::testing::ValuesIn(kLifeCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(LifecycleTest, DestroyEmptiesEveryRefAtOnceAndFreesAtFrameEnd) {
    auto* parent = GameObject::create("parent");
    auto* child = GameObject::create("child", parent);
    auto* grandChild = GameObject::create("grand", child);
    auto* probe = addProbe(grandChild, "G");
    Ref<GameObject> parentRef(parent), childRef(child);
    Ref<Probe> probeRef(probe);
    Ref<Transform> transformRef(grandChild->transform());
    frames(1);
    events().clear();

    // Destroying the parent takes the whole subtree with it: refs to the child, to the
    // grandchild's transform and to its probe all go empty, not just the parent's.
    destroy(parent);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    EXPECT_FALSE(transformRef);
    EXPECT_EQ(probeRef.get(), nullptr);
    // Using an empty ref throws instead of reaching into an object that is on its way out.
    EXPECT_THROW((void)probeRef->label, std::logic_error);
    // Lookups skip what is destroyed even before the memory goes.
    EXPECT_EQ(GameObject::find("parent"), nullptr);
    EXPECT_TRUE(events().empty());  // hooks wait for the end of the frame

    frames(1);
    EXPECT_EQ(events(), (Events{"G.onDisable", "G.onDestroy"}));
    EXPECT_EQ(engine.scene().rootCount(), 0u);
    EXPECT_EQ(engine.scene().componentCount(), 0u);
}

TEST_F(LifecycleTest, DestroyingAChildLeavesTheParent) {
    auto* parent = GameObject::create("parent");
    auto* child = GameObject::create("child", parent);
    Ref<GameObject> childRef(child);
    destroy(child);
    destroy(child);  // twice is harmless
    EXPECT_FALSE(childRef);
    // The lookup misses the child at once, whereas the child count is checked only after the frame
    // that removes it.
    EXPECT_EQ(parent->findChild("child"), nullptr);
    frames(1);
    EXPECT_EQ(parent->childCount(), 0u);
    EXPECT_EQ(GameObject::find("parent"), parent);
}

TEST_F(LifecycleTest, InstantiateDuringUpdateStartsNextFrame) {
    // A detached object takes no part in frames. If it did, its own "B" hooks would show up beside
    // the clone's in the lists below.
    auto source = GameObject::createDetached("bullet");
    source->addComponent<Probe>()->label = "B";
    GameObject* spawned = nullptr;
    auto* spawner = addProbe(GameObject::create("spawner"), "S");
    spawner->onUpdate = [&](Probe&) {
        // Spawns on the first update only; a second clone would add its creation hooks to the next
        // frame's list.
        if (!spawned) {
            spawned = instantiate(source.get());
        }
    };
    events().clear();
    frames(1);
    ASSERT_NE(spawned, nullptr);
    // The clone copied the label, and its creation hooks ran inside instantiate.
    EXPECT_EQ(events(), (Events{"S.start", "S.update", "B.awake", "B.onEnable", "S.lateUpdate"}));
    events().clear();
    // The clone gets start at the top of the next frame, ahead of S.update, and had neither update
    // nor lateUpdate in the frame that created it.
    frames(1);
    EXPECT_EQ(events(), (Events{"B.start", "S.update", "B.update", "S.lateUpdate", "B.lateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectAwakesWhenFirstActivated) {
    auto* o = GameObject::create("o");
    o->setActive(false);
    // On an inactive object awake waits for activation, so the label is set in time and the event
    // reads "A.awake" instead of "P.awake".
    auto* p = addProbe(o, "A");
    EXPECT_TRUE(events().empty());
    frames(1);
    EXPECT_TRUE(events().empty());
    o->setActive(true);
    EXPECT_EQ(events(), (Events{"A.awake", "A.onEnable"}));
    // Switching off and on before the first frame calls both hooks immediately, yet start still
    // runs just once, when the frame comes.
    p->setEnabled(false);
    p->setEnabled(true);
    frames(1);
    EXPECT_EQ(events(), (Events{"A.awake", "A.onEnable", "A.onDisable", "A.onEnable", "A.start", "A.update",
                                "A.lateUpdate"}));
}

TEST_F(LifecycleTest, ParentDeactivationReachesChildren) {
    auto* root = GameObject::create("root");
    auto* child = GameObject::create("child", root);
    addProbe(child, "C");
    frames(1);
    events().clear();
    root->setActive(false);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    // Hooks follow the state in the hierarchy, which stays off whatever the child's own flag does.
    // The child must end up switched on, or reactivating the root would not reach it.
    child->setActive(false);  // no change seen by hooks while the parent is off
    child->setActive(true);
    frames(1);
    root->setActive(true);
    frames(1);
    EXPECT_EQ(events(), (Events{"C.onDisable", "C.onEnable", "C.update", "C.lateUpdate"}));
}

// A component whose update always fails.
class Thrower : public Component {
protected:
    void update() override { throw std::runtime_error("boom"); }
};

TEST_F(LifecycleTest, AFailingHookIsLoggedWithClassAndHookAndTheFrameGoesOn) {
    // Created first, so its update throws before G's turn in the same pass; two G.update events
    // show that the pass continued both times.
    GameObject::create("bad")->addComponent<Thrower>();
    addProbe(GameObject::create("good"), "G");
    frames(2);
    EXPECT_EQ(std::count(events().begin(), events().end(), "G.update"), 2);
    EXPECT_TRUE(log.contains("Thrower.update", "boom")) << ::testing::PrintToString(log.lines());
}

TEST_F(LifecycleTest, StageHooksRunInFrameOrderAndMayRemoveThemselves) {
    Events seen;
    // Deliberately not in frame order: Render is registered first but has to run last.
    const FrameStage stages[] = {FrameStage::Render, FrameStage::Input, FrameStage::Tweens,
                                 FrameStage::Physics};
    for (FrameStage s : stages) {
        engine.addStage(s, [&seen, s] { seen.emplace_back(frameStageName(s)); });
    }
    Engine::StageToken once = 0;
    // The token exists only after addStage returns, so the lambda captures once by reference and
    // reads it when the stage runs. It then removes itself while its own stage is being run, and
    // appears only in the first frame's list.
    once = engine.addStage(FrameStage::Update, [&] {
        seen.emplace_back("once");
        engine.removeStage(once);
    });
    // Throws in both frames; the later stages still appear in the list each time.
    engine.addStage(FrameStage::Physics, [] { throw std::runtime_error("contact"); });
    frames(2);
    EXPECT_EQ(seen, (Events{"Input", "Physics", "once", "Tweens", "Render", "Input", "Physics", "Tweens",
                            "Render"}));
    EXPECT_TRUE(log.contains("Physics", "contact"));
}

TEST_F(LifecycleTest, SceneChangeKeepsOnlyObjectsMarkedToSurvive) {
    auto* kept = GameObject::create("kept");
    auto* keptChild = GameObject::create("child", kept);
    dontDestroyOnLoad(keptChild);  // marks the root
    auto* gone = GameObject::create("gone");
    Ref<GameObject> goneRef(gone);
    // The unmarked object's ref empties immediately, but the root count is checked after a frame,
    // when the destroyed root has been dropped.
    engine.scene().unloadAll();
    EXPECT_FALSE(goneRef);
    frames(1);
    ASSERT_EQ(engine.scene().rootCount(), 1u);
    EXPECT_EQ(engine.scene().root(0), kept);
}

TEST_F(LifecycleTest, FindByPathNameAndTag) {
    auto* canvas = GameObject::create("Canvas");
    auto* safe = GameObject::create("SafeArea", canvas);
    auto* text = GameObject::create("Text", GameObject::create("root", safe));
    text->setTag("Label");
    EXPECT_EQ(GameObject::find("Canvas/SafeArea"), safe);
    EXPECT_EQ(GameObject::find("/Canvas"), canvas);
    EXPECT_EQ(GameObject::find("Text"), text);  // a bare name searches everywhere
    EXPECT_EQ(safe->findChild("root/Text"), text);
    EXPECT_EQ(canvas->transform()->find("SafeArea/root/Text"), text->transform());
    EXPECT_EQ(GameObject::findWithTag("Label"), text);
    EXPECT_EQ(GameObject::find("Canvas/Nope"), nullptr);
    EXPECT_EQ(text->path(), "Canvas/SafeArea/root/Text");
    safe->setActive(false);
    EXPECT_EQ(GameObject::find("Canvas/SafeArea"), nullptr);   // only active objects
    EXPECT_EQ(canvas->findChild("SafeArea/root/Text"), text);  // relative find sees inactive ones
}

// A base class and a derived one, for lookups by base type.
class Base : public Component {};
class Derived : public Base {};

TEST_F(LifecycleTest, GetComponentFindsDerivedTypesAndSearchesChildren) {
    auto* root = GameObject::create("root");
    auto* child = GameObject::create("child", root);
    auto* d = child->addComponent<Derived>();
    // getComponent looks at the object alone; the child's component is reached only through the
    // InChildren variant.
    EXPECT_EQ(root->getComponent<Base>(), nullptr);
    EXPECT_EQ(root->getComponentInChildren<Base>(), d);
    // The search through parents begins with the object itself, which is where this component
    // sits.
    EXPECT_EQ(child->getComponentInParent<Derived>(), d);
    child->setActive(false);
    EXPECT_EQ(root->getComponentInChildren<Base>(), nullptr);
    EXPECT_EQ(root->getComponentInChildren<Base>(true), d);
    // No frame runs after this, so the lookup has to skip a component that is destroyed but not
    // yet freed.
    destroy(d);
    EXPECT_EQ(child->getComponent<Base>(), nullptr);
}

}  // namespace

namespace {

// Classes that override only some per-frame hooks: the frame skips the others
// but must never skip one that a class (or a base of it) does override.
class OnlyLate : public Component {
public:
    int late = 0;

protected:
    void lateUpdate() override { ++late; }
};
class Counting : public Component {
public:
    int updates = 0;

protected:
    void update() override { ++updates; }
};
// Declares no hook of its own, so its updates are counted only if the inherited override is
// noticed.
class CountingChild : public Counting {};

TEST_F(LifecycleTest, PerFrameHooksRunForEveryClassThatHasThem) {
    auto* o = GameObject::create("o");
    auto* late = o->addComponent<OnlyLate>();
    auto* child = o->addComponent<CountingChild>();
    auto source = GameObject::createDetached("src");
    source->addComponent<OnlyLate>();
    // Cloning is a second way to create a component, and the clone must get its lateUpdate just
    // like one made with addComponent. It exists before the first frame, so it also counts 3.
    auto* cloneLate = instantiate(source.get())->getComponent<OnlyLate>();
    frames(3);
    EXPECT_EQ(late->late, 3);
    EXPECT_EQ(child->updates, 3);
    EXPECT_EQ(cloneLate->late, 3);
}

}  // namespace
