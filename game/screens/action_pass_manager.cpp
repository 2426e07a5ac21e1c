/*
 * Builds a new tween sequence for each celebration: pick two pictures, set the starting scales,
 * bring in the caption, then the emoji, then shrink the emoji while the caption grows. The
 * shaking, rocking and closing tweens are started from callbacks and run beside the sequence. The
 * root is hidden by the last of them, after the sequence itself has ended.
 */
#include "game/screens/action_pass_manager.h"

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/tween/engine_tweens.h"

namespace {

// A random entry of `sprites` onto `image`; an empty list leaves the image as it is.
void ShowRandom(const std::vector<engine::SpritePtr>& sprites, engine::Image* image, const char* what) {
  // Indexing with i relies on the upper bound being excluded: four sprites give 0 to 3.
  const int i = engine::Random::Range(0, static_cast<int>(sprites.size()));
  if (sprites.empty()) {
    engine::Log::Warning(std::string("ActionPassManager: there is no ") + what + " sprite to show");
    return;
  }
  image->SetSprite(sprites[static_cast<size_t>(i)]);
}

}  // namespace

void ActionPassManager::OnEmojiWithPassAcction() {
  engine::GameObject* root = anim.Get();
  engine::Image* face = emoji.Get();
  engine::Image* caption = emojiTxt.Get();
  // All three are checked before anything is changed, so a missing one leaves the scene as it was.
  if (root == nullptr || face == nullptr || caption == nullptr) {
    engine::Log::Error("ActionPassManager: anim, emoji or emojiTxt is not set; no celebration");
    return;
  }
  root->SetActive(true);
  ShowRandom(emojiSprite, face, "emoji");
  ShowRandom(emojiTxtSprite, caption, "caption");

  // With time 1.5, half is 0.75 s: the caption arrives by 0.75 s, the emoji by 1.5 s, and the
  // closing tweens end at 2.25 s.
  const float half = time / 2.0f;
  engine::Transform* captionT = caption->GetTransform();
  engine::Transform* faceT = face->GetTransform();
  captionT->SetLocalScale({2.1f, 2.1f, 2.1f});
  faceT->SetLocalScale({0.0f, 0.0f, 0.0f});

  engine::Ref<engine::Transform> captionRef(captionT);
  engine::Ref<engine::Transform> faceRef(faceT);
  engine::Ref<engine::GameObject> rootRef(root);
  const float t = time;
  engine::Sequence sequence = engine::TweenManager::Instance().NewSequence();
  sequence.Append(engine::DoScale(captionT, 1.0f, half).SetEase(engine::Ease::OutBack));
  sequence.AppendCallback([captionRef, half, t] {
    engine::Transform* c = captionRef.Get();
    if (c == nullptr) return;
    engine::DoShakeScale(c, half, 0.2f, 10, 90.0f, false);
    // Six legs of 0.15 x 1.5 = 0.225 s take 1.35 s, so the rocking ends at about 2.1 s, before the
    // root hides. The even number of yoyo legs brings the caption back to its starting angle.
    engine::DoLocalRotate(c, {0.0f, 0.0f, 10.0f}, 0.15f * t)
        .SetLoops(6, engine::LoopType::Yoyo)
        .SetEase(engine::Ease::InOutSine);
  });
  sequence.Append(engine::DoScale(faceT, 1.0f, half).SetEase(engine::Ease::OutBack));
  sequence.AppendCallback([captionRef, faceRef, rootRef, half] {
    engine::Transform* c = captionRef.Get();
    engine::Transform* f = faceRef.Get();
    if (f != nullptr) engine::DoScale(f, 0.0f, half).SetEase(engine::Ease::InBack);
    if (c == nullptr) return;
    engine::DoScale(c, 2.0f, half).SetEase(engine::Ease::InBack).OnComplete([rootRef] {
      if (engine::GameObject* r = rootRef.Get()) r->SetActive(false);
    });
  });
  engine::SetTargetObject(sequence, root);
}
