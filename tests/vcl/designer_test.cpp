// The designer palette and published-property descriptions on their own:
// which editor a property gets, and how a class's properties follow its
// parents'.
#include <gtest/gtest.h>
#include <vcl/component.h>
#include <vcl/designer.h>
#include <vcl/exceptions.h>
#include <vcl/published.h>

#include <string>
#include <vector>

namespace {

// Parent and child have one property each, an ordinal and a float, so a property list shows which
// class each entry came from.
class TGadget : public TComponent {
 public:
  using TComponent::TComponent;
  int Size() const { return size_; }
  void SetSize(int size) { size_ = size; }

 private:
  int size_ = 3;
};

class TBigGadget : public TGadget {
 public:
  using TGadget::TGadget;
  float Weight() const { return weight_; }
  void SetWeight(float weight) { weight_ = weight; }

 private:
  float weight_ = 1.5f;
};

class Palette : public ::testing::Test {
 protected:
  // Registrations are made through free functions and outlast the test that made them, so they are
  // cleared for the next one.
  void TearDown() override { designer::ClearPalette(); }
};

// Lookups are compared by address, so these objects must stay in place while they are registered.
const TPropertyEditorClass kOther{"TOtherProperty", {}};
const TPropertyEditorClass kSpecial{"TSpecialProperty", {}};

TEST_F(Palette, PagesKeepTheOrderTheyWereFirstUsedIn) {
  RegisterComponents("Samples", {ComponentClassOf<TGadget>("TGadget")});
  RegisterComponents("Extra", {ComponentClassOf<TBigGadget>("TBigGadget")});
  // TBigGadget may stand on two pages, while the repeated TGadget is not listed again and keeps
  // its first place. "Samples" therefore holds TGadget, then TBigGadget, against the order in this
  // call.
  RegisterComponents("Samples", {ComponentClassOf<TBigGadget>("TBigGadget"), ComponentClassOf<TGadget>("TGadget")});
  EXPECT_EQ(designer::PalettePages(), (std::vector<AnsiString>{"Samples", "Extra"}));
  const auto samples = designer::PaletteComponents("Samples");
  ASSERT_EQ(samples.size(), 2u);
  EXPECT_EQ(samples[0].Name, "TGadget");
  EXPECT_EQ(samples[1].Name, "TBigGadget");
  EXPECT_TRUE(designer::PaletteComponents("Nowhere").empty());
  EXPECT_EQ(designer::PageOf("TMissing"), "");
}

TEST_F(Palette, TheLatestFittingEditorWins) {
  RegisterPropertyEditor("TFont", "", "", TClassProperty());
  RegisterPropertyEditor("TFont", "TGadget", "", kOther);
  RegisterPropertyEditor("TFont", "TGadget", "TitleFont", kSpecial);
  // An empty class or property name fits any. TLabel matches just the first entry, Font of TGadget
  // also the second, and TitleFont all three; the latest match is returned. Letter case does not
  // count, and a type without an entry gives null.
  EXPECT_EQ(designer::FindPropertyEditor("TFont", "TLabel", "Font"), &TClassProperty());
  EXPECT_EQ(designer::FindPropertyEditor("TFont", "TGadget", "Font"), &kOther);
  EXPECT_EQ(designer::FindPropertyEditor("tfont", "tgadget", "titlefont"), &kSpecial);
  EXPECT_EQ(designer::FindPropertyEditor("TColor", "TGadget", "Font"), nullptr);
  RegisterPropertyEditor("TFont", "", "", TClassProperty());  // later, and fits everything
  EXPECT_EQ(designer::FindPropertyEditor("TFont", "TGadget", "TitleFont"), &TClassProperty());
}

TEST(PublishedClasses, AClassPublishesItsParentsPropertiesFirst) {
  // The parent is given by name, and the list follows that link upwards: Size from TGadget comes
  // before Weight, though the object is a TBigGadget.
  RegisterPublishedClass({"TGadget", "", {PublishedOrdinal<TGadget>("Size", "Integer", &TGadget::Size, &TGadget::SetSize)}});
  RegisterPublishedClass(
      {"TBigGadget", "TGadget", {PublishedFloat<TBigGadget>("Weight", &TBigGadget::Weight, &TBigGadget::SetWeight)}});
  TBigGadget gadget(nullptr);
  std::vector<std::string> names;
  for (const TPropInfo* p : GetPropList(&gadget)) names.push_back(p->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Size", "Weight"}));
  const TPropInfo* size = GetPropInfo(&gadget, "SIZE");
  ASSERT_NE(size, nullptr);
  size->SetOrd(&gadget, 9);
  EXPECT_EQ(gadget.Size(), 9);

  // A description used on an object of another class refuses.
  TGadget small(nullptr);
  const TPropInfo* weight = GetPropInfo(&gadget, "Weight");
  // The getter belongs to TBigGadget and would read a member that a plain TGadget lacks, so the
  // object's class has to be checked before the call.
  EXPECT_THROW(weight->GetFloat(&small), EConvertError);
  EXPECT_TRUE(GetPropList(nullptr).empty());
}

TEST(PublishedClasses, AParentChainThatLoopsEnds) {
  // Each class names the other as its parent, so a walk up the chain that did not notice the
  // repeat would never end. Neither publishes anything, which leaves the list empty.
  RegisterPublishedClass({"TLoopA", "TLoopB", {}});
  RegisterPublishedClass({"TLoopB", "TLoopA", {}});
  class TLoopA : public TPersistent {} loop;
  EXPECT_TRUE(GetPropList(&loop).empty());
}

}  // namespace
