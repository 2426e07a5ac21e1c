// The celebration of a passed step: a random emoji with a random caption. The caption drops in
// from 2.1 times its size and shakes and rocks, the emoji grows in after it, then both scale away
// and the celebration's root hides: 1.5 x `time` in all (2.25 s with the default 1.5).
#pragma once

#include <vector>

#include "engine/core/core.h"
#include "engine/ui/graphic.h"

class ActionPassManager : public engine::Component {
 public:
  // Scene data.
  std::vector<engine::SpritePtr> emojiSprite;
  std::vector<engine::SpritePtr> emojiTxtSprite;
  engine::Ref<engine::GameObject> anim;  // the celebration's root
  engine::Ref<engine::Image> emoji;
  engine::Ref<engine::Image> emojiTxt;  // the caption
  float time = 1.5f;                   // the celebration's length unit

  // Starts a celebration. One still running is left to finish beside it.
  void OnEmojiWithPassAcction();
};
