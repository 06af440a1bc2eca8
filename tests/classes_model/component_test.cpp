#include <gtest/gtest.h>

#include <functional>

#include "platform/classes/publish.h"
#include "tests/classes_model/test_classes.h"

// g++ 12's optimiser pairs the destroying delete of components with the global
// operator new and warns of a mismatch that is not one (the destroying delete
// frees through the global operator delete).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
// Records every notification it hears; may free a victim when told of a removal.
class TListener : public TComponent {
 public:
  using TComponent::TComponent;
  std::vector<std::string> heard;
  TComponent* victim = nullptr;
  std::function<void(const std::string&)> OnHeard;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    heard.push_back(std::string(Operation == opInsert ? "insert " : "remove ") + AComponent->Name());
    if (OnHeard) OnHeard(heard.back());
    if (Operation == opRemove && victim && AComponent != victim) {
      TComponent* v = victim;
      victim = nullptr;
      delete v;
    }
  }
};

std::string errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.ClassName() + ": " + e.Message;
  }
  return "";
}
}  // namespace

TEST(Component, NamesFollowTheIdentifierRulesAndStayUnique) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  a->SetName("Child");
  auto* b = new TComponent(&owner);
  EXPECT_EQ(errorOf([&] { b->SetName("1abc"); }), "EComponentError: \"1abc\" is not a valid component name");
  EXPECT_EQ(errorOf([&] { b->SetName("a b"); }), "EComponentError: \"a b\" is not a valid component name");
  EXPECT_EQ(errorOf([&] { b->SetName("Кнопка"); }), "EComponentError: \"Кнопка\" is not a valid component name");
  EXPECT_EQ(errorOf([&] { b->SetName("cHILD"); }),
            "EComponentError: Duplicate name: A component named \"cHILD\" already exists");
  EXPECT_EQ(b->Name(), "");
  a->SetName("CHILD");  // renaming a component to itself in other case is fine
  b->SetName("_b1");
  b->SetName("");
  EXPECT_EQ(owner.FindComponent("child"), a);
  EXPECT_EQ(owner.FindComponent(""), nullptr);
  EXPECT_EQ(a->GetNamePath(), "CHILD");
  EXPECT_EQ(a->ComponentIndex(), 0);
  EXPECT_EQ(b->ComponentIndex(), 1);
  EXPECT_EQ(owner.ComponentIndex(), -1);
  b->SetComponentIndex(0);
  EXPECT_EQ(owner.Components(0), b);
  EXPECT_EQ(a->ComponentIndex(), 1);
  EXPECT_EQ(errorOf([&] { owner.Components(5); }), "EListError: List index (5) out of bounds");
}

TEST(Component, OwnerFreesItsComponentsAndHearsInsertAndRemove) {
  std::size_t before = LiveObjects::Count();
  auto* owner = new TListener(nullptr);
  owner->SetName("Owner");
  auto* a = new TComponent(owner);
  a->SetName("A");
  auto* b = new TComponent(owner);
  b->SetName("B");
  delete a;
  EXPECT_EQ(owner->ComponentCount(), 1);
  EXPECT_EQ(owner->heard, (std::vector<std::string>{"insert ", "insert ", "remove A"}));
  delete owner;  // frees B with it
  EXPECT_EQ(LiveObjects::Count(), before);
}

TEST(Component, FreeNotificationWorksBothWays) {
  auto* x = new TListener(nullptr);
  x->SetName("X");
  auto* y = new TListener(nullptr);
  y->SetName("Y");
  x->FreeNotification(y);
  EXPECT_TRUE(x->ComponentState().Contains(csFreeNotification));
  delete y;
  EXPECT_EQ(x->heard, std::vector<std::string>{"remove Y"});
  auto* z = new TListener(nullptr);
  x->FreeNotification(z);
  x->RemoveFreeNotification(z);
  delete z;
  EXPECT_EQ(x->heard.size(), 1u);
  delete x;
}

// Siblings keep no free-notification lists of each other: they rely on the
// owner telling them. When the owner goes and frees its components, one that
// asked to be watched is announced to those still there before it is freed.
TEST(Component, AnOwnerFreeingItsComponentsAnnouncesTheWatchedOnes) {
  auto* owner = new TComponent(nullptr);
  auto* holder = new TListener(owner);
  holder->SetName("Holder");
  auto* held = new TListener(owner);
  held->SetName("Held");
  auto* plain = new TListener(owner);
  plain->SetName("Plain");
  held->FreeNotification(holder);
  std::vector<std::string> heard;
  // The holder is freed last, so what it hears is recorded outside it.
  holder->OnHeard = [&](const std::string& Text) { heard.push_back(Text); };
  delete owner;
  EXPECT_EQ(heard, std::vector<std::string>{"remove Held"});
}

TEST(Component, FreeingAComponentInsideTheOwnersNotificationIsSafe) {
  std::size_t before = LiveObjects::Count();
  auto* owner = new TListener(nullptr);
  auto* a = new TListener(owner);
  a->SetName("A");
  auto* b = new TListener(owner);
  b->SetName("B");
  auto* c = new TListener(owner);
  c->SetName("C");
  owner->victim = b;  // freed while the owner hears about A
  a->victim = c;      // and A (still in the list) frees C while hearing about itself
  delete a;
  EXPECT_EQ(owner->ComponentCount(), 0);
  // The owner hears of B and C freed during the notification of A too.
  EXPECT_EQ(owner->heard.back(), "remove A");
  delete owner;
  EXPECT_EQ(LiveObjects::Count(), before);
}

TEST(Component, OwnerTeardownRunsWhileTheOwnerIsWhole) {
  // The owner's own Notification override still runs while it frees its components.
  auto* w = new TTestWidget(nullptr);
  auto* buddy = new TTestWidget(w);
  w->SetBuddy(buddy);
  auto* outsider = new TTestWidget(nullptr);
  outsider->SetBuddy(w);
  delete w;
  EXPECT_EQ(outsider->Buddy(), nullptr);
  delete outsider;
}

TEST(Component, DesigningStateReachesOwnedComponents) {
  TComponent root(nullptr);
  auto* a = new TComponent(&root);
  root.SetDesigning(true);
  EXPECT_TRUE(a->ComponentState().Contains(csDesigning));
  auto* b = new TComponent(&root);  // joins in design state
  EXPECT_TRUE(b->ComponentState().Contains(csDesigning));
  root.SetDesigning(false, false);
  EXPECT_FALSE(root.ComponentState().Contains(csDesigning));
  EXPECT_TRUE(a->ComponentState().Contains(csDesigning));
  root.Loading();
  EXPECT_TRUE(root.ComponentState().Contains(csLoading));
  root.Loaded();
  EXPECT_FALSE(root.ComponentState().Contains(csLoading));
}

TEST(Collection, ItemsKeepIdsAndIndexes) {
  TTestWidget w(nullptr);
  w.SetName("W");
  TCollection* items = w.Items();
  auto* first = static_cast<TTestItem*>(items->Add());
  auto* second = static_cast<TTestItem*>(items->Add());
  auto* inserted = static_cast<TTestItem*>(items->Insert(0));
  EXPECT_EQ(items->Count(), 3);
  EXPECT_EQ(inserted->Index(), 0);
  EXPECT_EQ(inserted->ID(), 2);
  EXPECT_EQ(first->Index(), 1);
  EXPECT_EQ(items->FindItemID(1), second);
  EXPECT_EQ(second->DisplayName(), "TTestItem");
  EXPECT_EQ(second->GetNamePath(), "W.Items[2]");
  EXPECT_EQ(items->Owner(), &w);
  items->Delete(1);
  EXPECT_EQ(items->Count(), 2);
  EXPECT_EQ(second->Index(), 1);
  delete second;  // an item freed on its own leaves its collection
  EXPECT_EQ(items->Count(), 1);
  EXPECT_EQ(errorOf([&] { items->Items(3); }), "EListError: List index (3) out of bounds");
  TCollection plain(TTestItem::StaticClass());
  plain.Add();
  EXPECT_EQ(plain.Items(0)->GetNamePath(), "TCollection[0]");
}

TEST(Collection, AssignCopiesItemsAndUpdatesAreBatched) {
  struct TCounting : TCollection {
    using TCollection::TCollection;
    int updates = 0;
    void Update(TCollectionItem*) override { ++updates; }
  } a(TTestItem::StaticClass()), b(TTestItem::StaticClass());
  static_cast<TTestItem*>(a.Add())->Caption = "x";
  static_cast<TTestItem*>(a.Add())->Width = 7;
  b.Add();
  b.updates = 0;
  b.Assign(&a);
  EXPECT_EQ(b.updates, 1);
  ASSERT_EQ(b.Count(), 2);
  EXPECT_EQ(static_cast<TTestItem*>(b.Items(0))->Caption, "x");
  EXPECT_EQ(static_cast<TTestItem*>(b.Items(1))->Width, 7);
  TTestFont font;
  EXPECT_EQ(errorOf([&] { b.Assign(&font); }), "EConvertError: Cannot assign a TTestFont to a TCollection.");
  EXPECT_EQ(errorOf([&] { b.Assign(nullptr); }), "EConvertError: Cannot assign a Nil to a TCollection.");
}
