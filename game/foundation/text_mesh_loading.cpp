/*
 * Rewrites a label in an endless coroutine, which TextMeshLoading starts on itself for its own
 * label.
 */
#include "game/foundation/text_mesh_loading.h"

#include <array>
#include <string>

#include "engine/ui/text.h"

void TextMeshLoading::Start() { StartCoroutine(CycleLoadingText(_text)); }

engine::Routine CycleLoadingText(engine::Ref<engine::Text> label) {
  static const std::array<std::string, 4> kItems = {"Loading", "Loading.", "Loading..", "Loading..."};
  const engine::NextFrame nextFrame;
  const engine::WaitForSeconds quarter(0.25f);
  const engine::WaitForEndOfFrame endOfFrame;
  // The index only grows and the remainder picks the text: i = 5 gives 5 % 4 = 1, "Loading.".
  for (size_t i = 0;; ++i) {
    if (engine::Text* text = label.Get()) text->SetText(kItems[i % kItems.size()]);
    co_await nextFrame;
    co_await quarter;
    co_await endOfFrame;
  }
}
