/*
 * Checks how the client's windows are created, stacked and destroyed. A TClientForms makes its
 * forms through factories set by name, or without any set, and enters all but the main form in a
 * registry whose order runs from the topmost window down. The tests drive creation, raising and
 * visibility, then read that order back by name.
 */
#include "client/base/ClientForms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records its destruction so the order can be checked.
class TracedForm : public client::TFormShell {
 public:
  // The log is held by reference and written in the destructor, so it must outlive the form; the
  // test declares it before the TClientForms.
  TracedForm(std::string name, std::vector<std::string>& log) : TFormShell(std::move(name)), log_(log) {}
  ~TracedForm() override { log_.push_back(Name()); }

 private:
  std::vector<std::string>& log_;
};

std::vector<std::string> Names(const std::vector<client::TFormShell*>& order) {
  std::vector<std::string> out;
  for (const auto* f : order) out.push_back(f->Name());
  return out;
}

TEST(TClientFormsTest, CreatesInOrderRegistersWindowsAndDestroysInReverse) {
  std::vector<std::string> destroyed;
  client::TClientForms forms;
  // The factory captures name by value because the loop variable is gone by the time CreateAll
  // runs the factories.
  for (const auto name : client::kFormOrder)
    forms.SetFactory(
        name, [&destroyed, name] { return std::make_unique<TracedForm>(std::string(name), destroyed); });
  forms.CreateAll();
  ASSERT_EQ(forms.Forms().size(), 32u);
  EXPECT_EQ(forms.Forms().front()->Name(), "TFrmM");
  EXPECT_EQ(forms.Forms()[2]->Name(), "TFrmLogOn");
  EXPECT_EQ(forms.Forms().back()->Name(), "TFrmMarketCount");
  // Every window but the main form is a registered child.
  EXPECT_EQ(forms.Registry().Order().size(), 31u);
  EXPECT_EQ(forms.Registry().Order().front()->Name(), "TFrmIntro");

  forms.DestroyAll();
  std::vector<std::string> expected(client::kFormOrder.rbegin(), client::kFormOrder.rend());
  EXPECT_EQ(destroyed, expected);
  EXPECT_TRUE(forms.Registry().Order().empty());
}

TEST(TChildFormRegistryTest, RaiseKeepsCharacterWindowAndBottomBarOnTop) {
  client::TFormShell dialog("TfrmHelp"), attrib("TFrmAttrib"), bottom("TFrmBottom"), other("TFrmSound");
  client::TChildFormRegistry reg;
  int restacks = 0;
  reg.OnRestack = [&](const std::vector<client::TFormShell*>&) { ++restacks; };
  // Each new window goes in below those already there, and registering does not call OnRestack.
  for (auto* f : {&other, &bottom, &attrib, &dialog}) reg.Register(f);
  reg.Register(&other);  // twice is once
  EXPECT_EQ(Names(reg.Order()),
            (std::vector<std::string>{"TFrmSound", "TFrmBottom", "TFrmAttrib", "TfrmHelp"}));

  bottom.SetVisible(true);
  reg.Raise(&dialog, false);
  EXPECT_TRUE(dialog.Visible());
  // The hidden character window stays where it was; the visible bottom bar goes above.
  EXPECT_EQ(Names(reg.Order()),
            (std::vector<std::string>{"TFrmBottom", "TfrmHelp", "TFrmSound", "TFrmAttrib"}));

  attrib.SetVisible(true);
  // From Bottom, Help, Sound, Attrib: Sound moves to the front, the visible Attrib goes above it
  // and the visible Bottom above both, while Help keeps its place below.
  reg.Raise(&other, false);
  EXPECT_EQ(Names(reg.Order()),
            (std::vector<std::string>{"TFrmBottom", "TFrmAttrib", "TFrmSound", "TfrmHelp"}));
  // With true the raised window goes above the bottom bar and the character window too; the others
  // keep their order.
  reg.Raise(&dialog, true);
  EXPECT_EQ(Names(reg.Order()),
            (std::vector<std::string>{"TfrmHelp", "TFrmBottom", "TFrmAttrib", "TFrmSound"}));
  reg.BringToFront(&other);
  EXPECT_EQ(reg.Order().front(), &other);
  // Three raises and one BringToFront: each call reports once, however many windows it moved.
  EXPECT_EQ(restacks, 4);

  client::TFormShell stranger("TfrmTrade");
  reg.Raise(&stranger, false);  // not registered: nothing happens
  EXPECT_FALSE(stranger.Visible());
  EXPECT_EQ(restacks, 4);
}

TEST(TClientFormsTest, ModalDialogTest) {
  client::TClientForms forms;
  forms.CreateAll();
  EXPECT_FALSE(forms.ModalDialogVisible());
  forms.Find("TFrmSound")->SetVisible(true);
  EXPECT_FALSE(forms.ModalDialogVisible());
  // Each window is hidden again before the next is shown, so it alone must turn the answer true;
  // TFrmSound stays visible throughout and does not count.
  for (const char* name : {"TfrmNPCTrade", "TfrmHelp", "TfrmSkill", "TFrmExchange", "TFrmcMessageBox",
                           "TFrmDepository", "TFrmQuantity", "TfrmTrade"}) {
    forms.Find(name)->SetVisible(true);
    EXPECT_TRUE(forms.ModalDialogVisible()) << name;
    forms.Find(name)->SetVisible(false);
  }
}

}  // namespace
