#include "game/core/Singleton.h"
#include "core_test_support.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/core/MonoSingleton.h"
#include "tests/support/Live.h"

using namespace arcroll;

namespace {

class Table : public Singleton<Table> {
public:
    int inits = 0;
    void Init() override { ++inits; }
};

TEST(SingletonTest, OneInstanceMadeOnFirstUseAndInitIsLeftToTheClass) {
    Table* a = Table::Instance();
    EXPECT_EQ(a, Table::Instance());
    EXPECT_EQ(a->inits, 0);
}

// Each test uses its own class: the pattern's state is per class and per process, and a
// repeated run starts it again from a class never used.
template <int N>
class Service : public MonoSingleton<Service<N>> {
public:
    static inline int inits = 0;
    void Init() override { ++inits; }
    static void forget() {
        Service::_instance.reset();
        Service::_isInitialized = false;
        inits = 0;
    }
};

class MonoSingletonTest : public coretest::EngineTest {};

TEST_F(MonoSingletonTest, InstanceCreatesANamedObjectThatSurvivesSceneChanges) {
    using S = Service<1>;
    S::forget();
    S* s = S::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->gameObject()->name(), "Service<1>(Singleton) ");
    EXPECT_EQ(S::inits, 1);
    EXPECT_EQ(S::Instance(), s);
    EXPECT_EQ(S::inits, 1);
    engine.scene().unloadAll();
    frames(1);
    EXPECT_EQ(S::Instance(), s);
}

TEST_F(MonoSingletonTest, ASecondComponentDestroysItselfWhenCreated) {
    using S = Service<2>;
    S::forget();
    auto* first = engine::GameObject::create("a")->addComponent<S>();
    EXPECT_EQ(S::inits, 1);  // the creation step initialised the class
    engine::Ref<S> second(engine::GameObject::create("b")->addComponent<S>());
    EXPECT_FALSE(second);
    frames(1);
    EXPECT_EQ(S::Instance(), first);
    EXPECT_EQ(S::inits, 1);
    // The placed instance's root was kept across scene changes too.
    engine.scene().unloadAll();
    frames(1);
    EXPECT_EQ(S::Instance(), first);
}

TEST_F(MonoSingletonTest, ADestroyedInstanceIsReplacedAndInitialisedAgain) {
    using S = Service<3>;
    S::forget();
    engine::Ref<S> old(S::Instance());
    engine::destroy(live(old).gameObject());
    EXPECT_FALSE(old);
    S* fresh = S::Instance();  // same frame: the old one is already gone for everyone
    EXPECT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old.target());
    frames(1);  // the old one's destruction step must not forget the new one
    EXPECT_EQ(S::Instance(), fresh);
    EXPECT_EQ(S::inits, 2);
}

}  // namespace
