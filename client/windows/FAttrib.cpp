/*
 * Builds the character window's controls once, then shows one of seven pages by switching panels
 * and repainting the slot labels. NumberAt turns a slot of the shown page into a global entry
 * number, and PaintEntry turns a number back into a label, ignoring magic entries the page does
 * not cover. Effects outside the window go through Links, whose callbacks are tested before each
 * call. The window also holds the list of ground items and a timed event text.
 */
#include "client/windows/FAttrib.h"

#include <memory>
#include <string_view>

#include "client/windows/BottomText.h"
#include "client/windows/WindowCaption.h"

namespace client {

namespace {

// The label takes ownership of the picture it is given, so it gets a copy while the window keeps
// its own in the picture arrays.
std::unique_ptr<TA2Image> CopyOf(const TA2Image& aImage) {
  auto copy = std::make_unique<TA2Image>();
  copy->Assign(aImage);
  return copy;
}

}  // namespace

std::string AttribPageTitle(int aPage) {
  static constexpr std::u16string_view kTitles[] = {u"物品", u"武功",     u"基本武功", u"上層武功",
                                                    u"掌法", u"絕世武功", u"輔助設定"};
  return aPage >= 1 && aPage <= 7 ? GameWord(kTitles[aPage - 1]) : std::string();
}

TFrmAttrib::TFrmAttrib(std::function<std::uint32_t()> aClock, std::function<std::uint32_t()> aGameTick)
    : TGameForm("TFrmAttrib", std::move(aClock)), gameTick_(std::move(aGameTick)) {
  form_.Left = kLeft;
  form_.Top = kTop;
  form_.Width = kWidth;
  form_.Height = kHeight;
  // The window's own back picture; without it the game picture shows through.
  form_.ImageFileName = "ect\\attribbase.nvz";
  form_.Loaded();
  // The controls must exist before SelectPage, which uses the panels, tabs and labels without
  // testing them for null.
  BuildControls();
  SelectPage(1, "");  // hidden until the bar shows a page
}

TA2ILabel* TFrmAttrib::AddSlot(TA2Panel* aPanel, int aIndex, int aRowStep, int aRowTop) {
  auto* l = form_.Add<TA2ILabel>();
  l->Parent = aPanel;
  // Five slots to a row: index 7 with step 34 and top 0 lands in column 2, row 1, at (68, 34).
  l->SetBounds((aIndex % 5) * aRowStep, aRowTop + (aIndex / 5) * aRowStep, 32, 32);
  l->ShowHint = true;
  return l;
}

void TFrmAttrib::BuildControls() {
  const auto panel = [this] {
    auto* p = form_.Add<TA2Panel>();
    p->SetBounds(kPanelLeft, kPanelTop, 170, 200);
    p->TransParent = true;
    return p;
  };
  panelItem_ = panel();
  panelMagics_ = panel();
  panelBest_ = panel();
  for (int i = 0; i < 30; ++i) WireSlot(items_[i] = AddSlot(panelItem_, i, 32, 3), i);
  for (int i = 0; i < 30; ++i) WireSlot(magics_[i] = AddSlot(panelMagics_, i, 34, 0), i);
  for (int i = 0; i < 25; ++i) WireSlot(best_[i] = AddSlot(panelBest_, i, 34, 0), i);

  lbChar_ = form_.Add<TA2ILabel>();
  lbChar_->SetBounds(10, 30, 56, 72);
  // A part pressed with the left button becomes a drag once a move is reported outside the label.
  // Clearing pressedPart_ right after keeps further moves from starting it again.
  lbChar_->OnMouseMove = [this](TA2Control&, std::uint8_t, int x, int y) {
    const bool inside = x >= 0 && y >= 0 && x < lbChar_->Width && y < lbChar_->Height;
    if (inside) {
      const int part = picture_.PartAt(x, y);
      SetCaption(part > 0 ? entries_.WearName(part) : std::string());
    } else if (pressedPart_ > 0) {
      if (Links.StartDrag) Links.StartDrag(TDragItem{2, 0, 0, 0, pressedPart_});
      pressedPart_ = 0;
    }
  };
  lbChar_->OnMouseDown = [this](TA2Control&, plat::MouseButton b, std::uint8_t, int x, int y) {
    if (b == plat::MouseButton::Right && Links.ShowCharAttrib) Links.ShowCharAttrib();
    // Any button other than the left one also clears a part pressed earlier.
    pressedPart_ = b == plat::MouseButton::Left ? picture_.PartAt(x, y) : 0;
  };
  lbChar_->OnMouseUp = [this](TA2Control&, plat::MouseButton, std::uint8_t, int, int) { pressedPart_ = 0; };

  guildEnergy_ = form_.Add<TA2ILabel>();
  guildEnergy_->SetBounds(115, 260, 60, 74);
  guildEnergy_->ShowHint = true;

  const auto label = [this](int x, int y, int w) {
    auto* l = form_.Add<TA2Label>();
    l->SetBounds(x, y, w, 14);
    return l;
  };
  lbWindowName_ = label(5, 5, 170);
  lbMoney_ = label(5, 345, 170);
  // Two columns of four rows: index 5 sits at x 125, y 62.
  for (int i = 0; i < 8; ++i) attribs_[i] = label(75 + (i % 2) * 50, 30 + (i / 2) * 16, 50);
  lbVirtue_ = label(75, 94, 100);
  magicPoint_ = label(5, 330, 170);
  lbAge_ = label(10, 104, 56);
  lbEvent_ = label(5, 16, 170);
  for (int i = 0; i < 3; ++i) {
    gauges_[i] = form_.Add<TA2Gauge>();
    gauges_[i]->SetBounds(75, 112 + i * 12, 100, 8);
    gauges_[i]->SetMaxValue(10000);
    gauges_[i]->ShowHint = true;
  }
  static constexpr int kTabPages[] = {2, 3, 4};
  for (int i = 0; i < 3; ++i) {
    tabs_[i] = form_.Add<TA2Button>();
    tabs_[i]->SetBounds(5 + i * 57, 140, 56, 18);
    // The page is captured by value, since the click comes long after the loop has ended.
    tabs_[i]->OnClick = [this, page = kTabPages[i]](TA2Control&) { ShowPage(page, AttribPageTitle(page)); };
  }
}

void TFrmAttrib::ShowPage(int aPage, const std::string& aTitle) {
  // The -1 is resolved before the range check; any other page outside 1-7 leaves the window as it
  // was.
  if (aPage == -1) aPage = lastMagicPage_;
  if (aPage < 1 || aPage > 7) return;
  if (Links.HideMiniMap) Links.HideMiniMap();
  SelectPage(aPage, aTitle);
  SetVisible(true);
}

void TFrmAttrib::SelectPage(int aPage, const std::string& aTitle) {
  // Read before page_ changes, so that AssistPage is called only on entering or leaving page 7,
  // not when page 7 is selected again.
  const bool wasAssist = page_ == 7;
  page_ = aPage;
  // Pages 1 and 7 are not remembered, so -1 leads back to the magic page seen before them.
  if (aPage >= 2 && aPage <= 6) lastMagicPage_ = aPage;
  if (const TAttribPage* p = AttribPage(aPage)) windowType_ = p->WindowType;
  panelItem_->SetVisible(aPage == 1);
  panelMagics_->SetVisible(aPage >= 2 && aPage <= 5);
  panelBest_->SetVisible(aPage == 6);
  magicPoint_->SetVisible(aPage == 6);
  for (int i = 0; i < 3; ++i) {
    tabs_[i]->SetVisible(aPage >= 2 && aPage <= 4);
    tabs_[i]->SetDown(aPage == i + 2);
  }
  lbWindowName_->SetCaption(aTitle);
  lbMoney_->SetCaption(aTitle);
  if (Links.AssistPage && (aPage == 7) != wasAssist) Links.AssistPage(aPage == 7);
  // Comes after page_ is set, because NumberAt and PaintEntry both work from the shown page.
  for (int s = 0; s < 30; ++s) PaintEntry(NumberAt(s));
}

// Gives 0 for a slot the page does not have. Inventory numbers are the slot plus one; magic
// numbers add the page's base, so equal slots on different magic pages stay distinct.
int TFrmAttrib::NumberAt(int aSlot) const {
  const TAttribPage* p = ShownPage();
  if (!p || aSlot < 0 || aSlot >= p->Slots) return 0;
  return p->Page == 1 ? aSlot + 1 : TAttribEntries::kFirstMagicNumber + p->Base + aSlot;
}

void TFrmAttrib::RefreshEntry(int aNumber) { PaintEntry(aNumber); }

void TFrmAttrib::PaintEntry(int aNumber) {
  if (aNumber >= 1 && aNumber <= TAttribEntries::kInventorySlots) {
    const TInventorySlot& s = entries_.Item(aNumber - 1);
    TA2ILabel* l = items_[aNumber - 1];
    l->Hint = s.Hint;
    itemPictures_[aNumber - 1] =
        DrawItemEntry(Images, s.Item.image, s.Item.colour, s.Item.lock, entries_.KeyOf(aNumber));
    l->SetPicture(CopyOf(itemPictures_[aNumber - 1]));
    return;
  }
  const int index = aNumber - TAttribEntries::kFirstMagicNumber;
  if (index < 0 || index >= TAttribEntries::kMagicEntries) return;
  // Only the page's labels show entries; the rest of the table has no label.
  const int slot = index < 120 ? index % 30 : index - 120;
  // Indexes below 120 share the 30 magic labels in blocks: 65 gives slot 5. From 120 on they use
  // the best_ labels: 130 gives slot 10, and slots past 24 have no label.
  TA2ILabel* l = index < 120 ? magics_[slot] : (slot < 25 ? best_[slot] : nullptr);
  const TAttribPage* p = ShownPage();
  // Since pages share labels, an entry of another page must stop here or it would paint over the
  // shown one.
  if (!l || !p || p->Page == 1 || index < p->Base || index >= p->Base + p->Slots) return;
  const TMagicSlot& m = entries_.Magic(index);
  l->Hint = m.Hint;
  TA2Image& picture = index < 120 ? magicPictures_[slot] : bestPictures_[slot];
  picture = DrawMagicEntry(Images, m.Icon, entries_.KeyOf(aNumber));
  l->SetPicture(CopyOf(picture));
}

void TFrmAttrib::SetCaption(const std::string& aText) {
  // Compared with the raw text, colour mark included, so repeated mouse moves over one part do not
  // parse and set the caption again.
  if (aText == caption_) return;
  caption_ = aText;
  const TColouredCaption shown = ParseColouredCaption(caption_);
  lbWindowName_->FontColor = shown.Color ? static_cast<std::uint16_t>(*shown.Color) : MakeRGB555(31, 31, 31);
  lbWindowName_->SetCaption(shown.Text);
}

// A level outside 0-10 changes nothing. Level 0 has a picture lookup but no hint, and without a
// library or picture the label is emptied.
void TFrmAttrib::SetGuildEnergy(int aLevel) {
  if (aLevel < 0 || aLevel > 10) return;
  guildEnergy_->Hint = aLevel > 0 && Links.GuildLevelName ? Links.GuildLevelName(aLevel) : std::string();
  const TA2Image* picture = GuildImages ? GuildImages->Images(aLevel) : nullptr;
  guildEnergy_->SetPicture(picture ? CopyOf(*picture) : std::unique_ptr<TA2Image>());
}

// The label is given the image only when Compose returns true, so other frames leave it alone.
void TFrmAttrib::ComposeCharacterPicture(const TFeature& aFeature) {
  if (picture_.Compose(aFeature)) lbChar_->SetImage(&picture_.Image());
}

void TFrmAttrib::ItemShown(std::uint32_t aId, const std::string& aName, int aX, int aY, int aPicture,
                           int aKind) {
  if (aKind != 2 || aPicture == 8 || (aPicture >= 67 && aPicture <= 70)) return;
  ItemHidden(aId);  // a second show of the same item moves it
  ground_.push_back({aId, aName, aX, aY});
}

void TFrmAttrib::ItemHidden(std::uint32_t aId) {
  // An identifier that is not listed removes nothing, so ItemShown can call this for a new item
  // too.
  std::erase_if(ground_, [aId](const TGroundItem& i) { return i.Id == aId; });
}

// The shown page, the slot entries and a running event text survive this reset.
void TFrmAttrib::ResetTransient() {
  pending_.reset();
  hovered_ = candidate_ = 0;
  pressed_ = false;
  pressedSlot_ = -1;
  pressedPart_ = 0;
  SetCaption("");
  ground_.clear();
}

void TFrmAttrib::SetAgeText(const std::string& aText) { lbAge_->SetCaption(aText); }

void TFrmAttrib::ShowEvent(const std::string& aText, std::uint32_t aNow) {
  lbEvent_->SetCaption(aText);
  eventAt_ = aNow;
}

void TFrmAttrib::EventFrame(std::uint32_t aNow, std::uint32_t aColour) {
  if (!eventAt_) return;
  // The unsigned difference stays right when the clock wraps: stamped at 0xFFFFFFF0 and read at
  // 0x10, the age is 32. The text still shows at age 150 and is cleared at 151.
  if (aNow - *eventAt_ > kEventTicks) {
    eventAt_.reset();
    lbEvent_->SetCaption("");
    return;
  }
  lbEvent_->FontColor = ColorToRGB555(aColour);
}

void TFrmAttrib::Shown() {
  // The window covers x 460 to 640, so the view is narrowed to 448 while it is shown; Hidden
  // restores 640.
  if (Links.SetViewArea) Links.SetViewArea(448, 360);
}

void TFrmAttrib::Hidden() {
  if (Links.SetViewArea) Links.SetViewArea(640, 360);
}

}  // namespace client
