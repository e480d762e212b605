/*
 * Creates and destroys the client's forms and keeps the stacking order of the game windows.
 * TClientForms owns the forms, while the registry holds plain pointers to them, front first. Moves
 * within the registry are reported through OnRestack once the new order is complete.
 */
#include "client/base/ClientForms.h"

#include <algorithm>

namespace client {

void TChildFormRegistry::Register(TFormShell* form) {
  // A new form joins at the back, and registering it again leaves its place unchanged.
  if (std::find(order_.begin(), order_.end(), form) == order_.end()) order_.push_back(form);
}

void TChildFormRegistry::Unregister(TFormShell* form) { std::erase(order_, form); }

bool TChildFormRegistry::MoveToFront(TFormShell* form) {
  const auto it = std::find(order_.begin(), order_.end(), form);
  if (it == order_.end()) return false;
  // Moves one form and keeps the order of the rest: raising C in A, B, C gives C, A, B.
  std::rotate(order_.begin(), it, it + 1);
  return true;
}

TFormShell* TChildFormRegistry::FindVisible(std::string_view name) const {
  for (auto* f : order_)
    if (f->Name() == name && f->Visible()) return f;
  return nullptr;
}

void TChildFormRegistry::BringToFront(TFormShell* form) {
  if (MoveToFront(form) && OnRestack) OnRestack(order_);
}

void TChildFormRegistry::Raise(TFormShell* form, bool keepOrder) {
  if (!MoveToFront(form)) return;
  form->SetVisible(true);
  if (!keepOrder) {
    // The later name ends up in front: raising X with both visible gives TFrmBottom, TFrmAttrib,
    // X.
    for (const char* name : {"TFrmAttrib", "TFrmBottom"}) {
      TFormShell* above = FindVisible(name);
      if (above && above != form) MoveToFront(above);
    }
  }
  if (OnRestack) OnRestack(order_);
}

void TClientForms::SetFactory(std::string_view name, Factory factory) {
  factories_.emplace_back(std::string(name), std::move(factory));
}

void TClientForms::CreateAll() {
  for (const auto name : kFormOrder) {
    const auto it =
        std::find_if(factories_.rbegin(), factories_.rend(), [&](const auto& f) { return f.first == name; });
    forms_.push_back(it != factories_.rend() ? it->second()
                                             : std::make_unique<TFormShell>(std::string(name)));
    // Every game window lives inside the main form.
    if (name != kFormOrder.front()) registry_.Register(forms_.back().get());
  }
}

void TClientForms::DestroyAll() {
  while (!forms_.empty()) {
    // The registry must drop its pointer before the form is destroyed; taking forms from the back
    // reverses the creation order.
    registry_.Unregister(forms_.back().get());
    forms_.pop_back();
  }
}

TFormShell* TClientForms::Find(std::string_view name) const {
  for (const auto& f : forms_)
    if (f->Name() == name) return f.get();
  return nullptr;
}

bool TClientForms::ModalDialogVisible() const {
  for (const char* name : {"TfrmNPCTrade", "TfrmHelp", "TfrmSkill", "TFrmExchange", "TFrmcMessageBox",
                           "TFrmDepository", "TFrmQuantity", "TfrmTrade"}) {
    const TFormShell* f = Find(name);
    if (f && f->Visible()) return true;
  }
  return false;
}

}  // namespace client
