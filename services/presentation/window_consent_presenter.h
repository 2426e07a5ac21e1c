// Draws the consent library's forms in the window and answers with the player's choice.
//
// A form is a canvas above everything (its backdrop takes every press): a rounded panel with a
// title, a short text, and the "Accept" and "Refuse" buttons. A press on either answers the
// library once and takes the form away. The library calls Present on its own thread; the form is
// built on the main thread. A form that disappears without an answer (the program shutting down)
// gives none: refusing on the player's behalf would drop a consent stored earlier.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/core.h"
#include "engine/ui/ui.h"
#include "services/consent/consent.h"

namespace services::presentation {

class ConsentFormView;

class WindowConsentFormPresenter final : public ump::ConsentFormPresenter,
                                         public std::enable_shared_from_this<WindowConsentFormPresenter> {
 public:
  // Any thread.
  void Present(ump::FormKind kind, std::function<void(ump::FormAnswer)> answer) override;

  // Main thread: the forms on screen, oldest first, and taking them all away (unanswered).
  std::vector<ConsentFormView*> Forms() const;
  void Clear();

 private:
  void Open(ump::FormKind kind, std::function<void(ump::FormAnswer)> answer);
  std::vector<engine::Ref<ConsentFormView>> forms_;
};

class ConsentFormView final : public engine::Component {
 public:
  ConsentFormView(ump::FormKind kind, std::function<void(ump::FormAnswer)> answer);

  ump::FormKind Kind() const { return kind_; }
  engine::Button* AcceptButton() const { return accept_.Get(); }
  engine::Button* RefuseButton() const { return refuse_.Get(); }
  // Answers (the first call only) and takes the form away.
  void Choose(ump::FormAnswer answer);

 private:
  friend class WindowConsentFormPresenter;
  void Build();

  ump::FormKind kind_;
  std::function<void(ump::FormAnswer)> answer_;
  engine::Ref<engine::Button> accept_, refuse_;
  bool answered_ = false;
};

}  // namespace services::presentation
